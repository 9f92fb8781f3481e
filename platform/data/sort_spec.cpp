/*
 * Parses an ADO-style sort text into a list of keys (column, type, descending flag) and orders
 * rows by them. Parse walks the text one comma-separated item at a time, resolves each name with
 * FindField, and raises DataError for unknown fields, bad directions and blob fields. Compare
 * reads each key through the RowView accessor that fits the key's type and returns the first
 * nonzero result, negated for a descending key. PrefixKey packs the first key into an unsigned
 * 64-bit value that orders like Compare whenever two values differ, so a sort can compare integers
 * first and call Compare only on ties. Copies of a SortSpec share one immutable key vector.
 */
#include "platform/data/sort_spec.h"
#include "platform/data/data_error.h"
#include "platform/data/filter_support.h"
#include "platform/data/filter_text.h"
#include <cmath>
#include <cstring>

namespace platform::data {

namespace {

// Every parse error leaves through this throw, so Parse never returns a partly built spec.
[[noreturn]] void Fail(const QString& message)
{
    throw DataError(message);
}

// Direction word: 1 ascending, 2 descending, 0 none of them.
int Direction(QStringView word)
{
    if (word.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0)
        return 1;
    if (word.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// A three-way result built from operator< alone: values where neither is less than the other give
// 0.
template <typename T>
inline int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN before every number, so that the order stays total.
inline int OrderFloat(double a, double b)
{
    // int(nb) - int(na) gives -1 for NaN against a number, 1 for a number against NaN, and 0 for
    // two NaNs, so NaNs tie among themselves.
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return int(nb) - int(na);
    return Order(a, b);
}

// Used for key types Compare has no direct path for: when both values convert to double they order
// numerically; otherwise both are compared as folded text, so a number against a non-number
// compares as text.
int OrderVariant(const QVariant& a, const QVariant& b)
{
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return OrderFloat(x, y);
    return detail::CompareFolded(a.toString(), b.toString());
}

} // namespace

SortSpec SortSpec::Parse(const QString& text, const QList<FieldInfo>& fields)
{
    SortSpec spec;
    // A blank text leaves keys_ null, which IsEmpty, Compare and PrefixKey all treat as no sort.
    if (text.trimmed().isEmpty())
        return spec;
    auto keys = std::make_shared<std::vector<Key>>();
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Each pass reads one item up to the next comma. The loop ends only when an item reaches the
    // end of the text, so a trailing comma yields an empty item and an error.
    for (;;) {
        while (p < n && text[p].isSpace())
            ++p;
        const qsizetype itemPos = p;
        QString name;
        QString tail; // what follows the name up to the comma
        // A bracketed name runs to the next single ']', and ']]' inside it stands for one ']':
        // '[a]]b] DESC' names a]b. Commas inside the brackets belong to the name.
        if (p < n && text[p] == u'[') {
            ++p;
            for (;;) {
                if (p >= n)
                    Fail(QStringLiteral("Neukončený název pole (chybí ]) na pozici %1 v řazení").arg(itemPos + 1));
                const QChar c = text[p++];
                if (c == u']') {
                    if (p < n && text[p] == u']') {
                        name += c;
                        ++p;
                        continue;
                    }
                    break;
                }
                name += c;
            }
            // The comma is searched for only after the closing bracket; whatever lies between is
            // the direction word.
            const qsizetype comma = text.indexOf(u',', p);
            const qsizetype end = comma < 0 ? n : comma;
            tail = text.mid(p, end - p).trimmed();
            p = end;
        } else {
            const qsizetype comma = text.indexOf(u',', p);
            const qsizetype end = comma < 0 ? n : comma;
            const QString item = text.mid(p, end - p).trimmed();
            p = end;
            // Two commas in a row, or a trailing comma, land here.
            if (item.isEmpty())
                Fail(QStringLiteral("Prázdná položka řazení na pozici %1").arg(itemPos + 1));
            // The last word is the direction when it reads ASC or DESC, or when the words before
            // it name a field (so that a misspelt direction is reported as one).
            qsizetype blank = item.size() - 1;
            // blank stops at the last whitespace in the item, or at -1 for a one-word item. It
            // cannot be 0, because the trimmed item starts with a non-space.
            while (blank >= 0 && !item[blank].isSpace())
                --blank;
            if (blank > 0) {
                const QString head = item.left(blank).trimmed();
                const QString last = item.mid(blank + 1);
                // With fields "Order Date" and "Name": "Order Date" stays whole, because "Date" is
                // no direction and the whole item is a field. "Name DSC" splits, because the item
                // is no field but "Name" is, and then fails as an invalid direction instead of an
                // unknown field.
                if (Direction(last) != 0
                    || (detail::FindField(fields, item) < 0 && detail::FindField(fields, head) >= 0)) {
                    name = head;
                    tail = last;
                }
            }
            // When no split happened, the whole item is the name, blanks included.
            if (tail.isEmpty())
                name = item;
        }
        const int col = detail::FindField(fields, name);
        if (col < 0)
            Fail(QStringLiteral("Neznámé pole '%1' v řazení").arg(name));
        // Without a direction word the key is ascending.
        const int dir = tail.isEmpty() ? 1 : Direction(tail);
        if (dir == 0)
            Fail(QStringLiteral("Neplatný směr řazení '%1' u pole '%2' (povoleno ASC nebo DESC)").arg(tail, name));
        // The type comes from the field list at parse time. Compare trusts it to choose which
        // RowView accessor to call.
        const FieldType type = fields[col].type;
        if (type == FieldType::Blob)
            Fail(QStringLiteral("Podle pole '%1' s binárními daty nelze řadit").arg(name));
        keys->push_back(Key{col, type, dir == 2});
        if (p >= n)
            break;
        ++p; // the comma
    }
    spec.keys_ = std::move(keys);
    return spec;
}

int SortSpec::Compare(const RowView& a, const RowView& b) const
{
    // A spec without keys makes every pair of rows equal.
    if (!keys_)
        return 0;
    for (const Key& k : *keys_) {
        const bool na = a.isNull(k.col), nb = b.isNull(k.col);
        int c;
        // Nulls come first: a null a against a value b gives -1, and the negation below moves
        // nulls last in a descending key. Two nulls tie, and the next key decides.
        if (na || nb) {
            c = int(nb) - int(na);
        } else {
            switch (k.type) {
            case FieldType::Boolean:
            case FieldType::Integer:
                c = Order(a.asInt(k.col), b.asInt(k.col));
                break;
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::DateTime:
                c = OrderFloat(a.asFloat(k.col), b.asFloat(k.col));
                break;
            case FieldType::Text:
                c = detail::CompareFolded(a.asText(k.col), b.asText(k.col));
                break;
            // Types not listed, such as Unknown, go through QVariant. Blob never gets here,
            // because Parse rejects it.
            default:
                c = OrderVariant(a.value(k.col), b.value(k.col));
                break;
            }
        }
        // The first key that differs decides. Later keys are read only on a tie.
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
}

namespace {

// Unsigned form of a double with the same order; Compare's NaN (before numbers) maps to 1.
quint64 OrderedBits(double v)
{
    // 1 lies below every other result here: negative infinity maps to 0x000FFFFFFFFFFFFF. Only a
    // null's 0 in PrefixKey sorts before NaN, as in Compare.
    if (std::isnan(v))
        return 1;
    // -0 has the sign bit set and would otherwise map below +0, although Compare calls the two
    // equal.
    if (v == 0)
        v = 0; // -0 equals 0
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Negatives have all bits flipped, which reverses their magnitude order and puts them below
    // the positives. Positives get the sign bit set. For example, 1.0 (0x3FF0…) becomes 0xBFF0…,
    // and -1.0 (0xBFF0…) becomes 0x400F….
    return (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
}

// The first folded code points in UTF-8 form after a leading 1 byte, padded with zero bytes:
// byte order of UTF-8 is code-point order, and a shorter text sorts first, as in CompareFolded.
quint64 TextPrefix(QStringView s)
{
    // The leading 1 byte makes even an empty text (1 << 56) sort above a null's 0. For example,
    // "ab" gives 0x0161620000000000 and "a" gives 0x0161000000000000.
    quint64 key = 1;
    int bytes = 1;
    auto put = [&](unsigned b) {
        // Bytes past the eighth are dropped, so a character cut at the limit adds only its leading
        // bytes. Texts whose first seven bytes agree tie, and Compare decides them.
        if (bytes < 8) {
            key = (key << 8) | (b & 0xFF);
            ++bytes;
        }
    };
    const QChar* d = s.data();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n && bytes < 8;) {
        const char32_t c = detail::NextFolded(d, n, i);
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    // Moves the collected bytes to the top so that the unused low bytes are zero. With all eight
    // bytes used, the shift is 0.
    return key << (8 * (8 - bytes));
}

} // namespace

quint64 SortSpec::PrefixKey(const RowView& row) const
{
    // Without keys every row gets 0, so no prefix ever differs.
    if (!keys_ || keys_->empty())
        return 0;
    const Key& k = keys_->front();
    quint64 key = 0; // Null: before every value
    if (!row.isNull(k.col)) {
        switch (k.type) {
        case FieldType::Boolean:
        case FieldType::Integer:
            // Flipping the sign bit maps signed order onto unsigned order: INT64_MIN becomes 0, -1
            // becomes 0x7FFF…, and 0 becomes 0x8000….
            key = quint64(row.asInt(k.col)) ^ 0x8000000000000000ULL;
            break;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::DateTime:
            key = OrderedBits(row.asFloat(k.col));
            break;
        case FieldType::Text:
            key = TextPrefix(row.asText(k.col));
            break;
        default:
            // Returning 0 for every row of such a key makes all prefixes equal.
            return 0; // no summary: Compare decides every pair
        }
    }
    // Inverting all bits reverses unsigned order, matching Compare's negation. A null becomes ~0
    // and sorts after every value, as Compare places it in a descending key.
    return k.desc ? ~key : key;
}

QList<int> SortSpec::Columns() const
{
    QList<int> cols;
    if (keys_)
        for (const Key& k : *keys_)
            cols.append(k.col);
    return cols;
}

} // namespace platform::data
