#include "platform/data/sort_spec.h"
#include "platform/data/data_error.h"
#include "platform/data/filter_support.h"
#include "platform/data/filter_text.h"
#include <cmath>

namespace platform::data {

namespace {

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

template <typename T>
inline int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN before every number, so that the order stays total.
inline int OrderFloat(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return int(nb) - int(na);
    return Order(a, b);
}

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
    if (text.trimmed().isEmpty())
        return spec;
    auto keys = std::make_shared<std::vector<Key>>();
    const qsizetype n = text.size();
    qsizetype p = 0;
    for (;;) {
        while (p < n && text[p].isSpace())
            ++p;
        const qsizetype itemPos = p;
        QString name;
        QString tail; // what follows the name up to the comma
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
            const qsizetype comma = text.indexOf(u',', p);
            const qsizetype end = comma < 0 ? n : comma;
            tail = text.mid(p, end - p).trimmed();
            p = end;
        } else {
            const qsizetype comma = text.indexOf(u',', p);
            const qsizetype end = comma < 0 ? n : comma;
            const QString item = text.mid(p, end - p).trimmed();
            p = end;
            if (item.isEmpty())
                Fail(QStringLiteral("Prázdná položka řazení na pozici %1").arg(itemPos + 1));
            // The last word is the direction when it reads ASC or DESC, or when the words before
            // it name a field (so that a misspelt direction is reported as one).
            qsizetype blank = item.size() - 1;
            while (blank >= 0 && !item[blank].isSpace())
                --blank;
            if (blank > 0) {
                const QString head = item.left(blank).trimmed();
                const QString last = item.mid(blank + 1);
                if (Direction(last) != 0
                    || (detail::FindField(fields, item) < 0 && detail::FindField(fields, head) >= 0)) {
                    name = head;
                    tail = last;
                }
            }
            if (tail.isEmpty())
                name = item;
        }
        const int col = detail::FindField(fields, name);
        if (col < 0)
            Fail(QStringLiteral("Neznámé pole '%1' v řazení").arg(name));
        const int dir = tail.isEmpty() ? 1 : Direction(tail);
        if (dir == 0)
            Fail(QStringLiteral("Neplatný směr řazení '%1' u pole '%2' (povoleno ASC nebo DESC)").arg(tail, name));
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
    if (!keys_)
        return 0;
    for (const Key& k : *keys_) {
        const bool na = a.isNull(k.col), nb = b.isNull(k.col);
        int c;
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
            default:
                c = OrderVariant(a.value(k.col), b.value(k.col));
                break;
            }
        }
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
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
