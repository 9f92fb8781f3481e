/*
 * Holds a result set in columns, and lets it be read, edited and compared by key. Each column has
 * a current type and one typed array: ints, reals, or 64-bit refs into its own chars or bytes
 * buffer. Next to that array sits a bitmap with one Null bit per row. After SetColumns, rows are
 * filled cell by cell between BeginRow and EndRow through the Add methods. These convert each
 * value to the column's type, or widen the type through promote when a value does not fit; a
 * column with no type yet takes the type of its first value. Reads go through textAt, blobAt,
 * valueAt, displayAt and View. Edits go through SetValue and AppendRow. HashCell, HashValue and
 * CellEquals apply matching per-type rules, so cells can serve as lookup keys.
 */
#include "platform/data/row_store.h"
#include "platform/data/ascii_text.h"
#include "platform/data/value_convert.h"
#include "platform/os/day_serial.h"
#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

namespace platform::data {

namespace {

constexpr uint64_t kLongText = 0xFFFFFF; // length field marking a length stored in the buffer
// A fixed hash shared by all Nulls, so that Null keys fall together.
constexpr uint64_t kNullHash = 0x9e3779b97f4a7c15ull;

// Spreads each input bit over the whole 64-bit result through alternating xor-shift and multiply
// steps, so nearby integers do not land on nearby hashes.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

uint64_t RealBits(double d)
{
    if (d == 0)
        d = 0; // -0 and 0 are one key
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Converts a day serial to whole milliseconds, rounded to the nearest one. For example, 0.5 gives
// 43,200,000. Date-time keys therefore match at millisecond precision.
qint64 SerialMs(double serial) { return qint64(std::llround(serial * 86400000.0)); }

bool IsIntStore(FieldType t) { return t == FieldType::Boolean || t == FieldType::Integer; }
bool IsRealStore(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Currency || t == FieldType::DateTime;
}
bool IsRefStore(FieldType t) { return t == FieldType::Text || t == FieldType::Blob; }

// Uses 15 significant digits, so 0.1 prints as "0.1" and not as its full binary expansion.
QString RealText(double v) { return QString::number(v, 'g', 15); }

// Typed reads of a converted value without going through QVariant's conversions.
qint64 IntOf(const QVariant& v)
{
    // Reads the stored qint64 directly when the value already has that type, and otherwise falls
    // back to toLongLong.
    return v.typeId() == QMetaType::LongLong ? *static_cast<const qint64*>(v.constData()) : v.toLongLong();
}

double RealOf(const QVariant& v)
{
    return v.typeId() == QMetaType::Double ? *static_cast<const double*>(v.constData()) : v.toDouble();
}

// The text of a value; `tmp` holds it when the value is not a QString.
QStringView TextOf(const QVariant& v, QString& tmp)
{
    // The view points either into v's own string or into tmp, so the caller's tmp must outlive its
    // use of the view.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    tmp = v.toString();
    return tmp;
}

QString IsoText(double serial)
{
    const QDateTime dt = platform::os::SerialToDateTime(serial);
    // Shows the date alone when the time is exactly midnight, and otherwise the date and the time
    // to the second.
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void RowStore::Clear()
{
    columns_.clear();
    rowCount_ = 0;
    cell_ = 0;
}

QList<FieldInfo> RowStore::Fields() const
{
    QList<FieldInfo> out;
    for (const auto& c : columns_)
        out.append({c.info.field.name, c.type == FieldType::Unknown ? FieldType::Text : c.type});
    return out;
}

QList<ColumnInfo> RowStore::Columns() const
{
    QList<ColumnInfo> out;
    for (const auto& c : columns_) {
        ColumnInfo i = c.info;
        // The declared type is replaced by the current one, which the Add methods may have
        // widened.
        i.field.type = c.type;
        out.append(i);
    }
    return out;
}

QStringView RowStore::textAt(int row, int col) const
{
    const Column& c = columns_[size_t(col)];
    // Returns an empty view for a non-text column. A Null text cell set by AddNull has ref 0,
    // which also reads as empty.
    if (c.type != FieldType::Text)
        return {};
    const uint64_t r = c.refs[size_t(row)];
    // A ref holds the offset in its bits from 24 up and the length in its low 24 bits. A length
    // equal to kLongText means two char16 units at the offset hold the real length, low 16 bits
    // first.
    uint64_t off = r >> 24;
    uint64_t len = r & kLongText;
    if (len == kLongText) {
        len = uint64_t(c.chars[off]) | (uint64_t(c.chars[off + 1]) << 16);
        off += 2;
    }
    return QStringView(c.chars.data() + off, qsizetype(len));
}

QByteArray RowStore::blobAt(int row, int col) const
{
    const Column& c = columns_[size_t(col)];
    if (c.type != FieldType::Blob || isNull(row, col))
        return {};
    const uint64_t r = c.refs[size_t(row)];
    uint64_t off = r >> 24;
    uint64_t len = r & kLongText;
    if (len == kLongText) {
        uint32_t l;
        // A long blob keeps a 4-byte length in host byte order in front of its bytes.
        std::memcpy(&l, c.bytes.data() + off, 4);
        len = l;
        off += 4;
    }
    return QByteArray(c.bytes.data() + off, qsizetype(len));
}

QVariant RowStore::valueAt(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const Column& c = columns_[size_t(col)];
    switch (c.type) {
    case FieldType::Boolean:
        return QVariant(c.ints[size_t(row)] != 0);
    case FieldType::Integer:
        return QVariant(qint64(c.ints[size_t(row)]));
    case FieldType::Float:
    case FieldType::Currency:
        return QVariant(c.reals[size_t(row)]);
    case FieldType::DateTime:
        // A date-time is stored as a day serial and rebuilt as a QDateTime on every read.
        return QVariant(platform::os::SerialToDateTime(c.reals[size_t(row)]));
    case FieldType::Text:
        return QVariant(textAt(row, col).toString());
    case FieldType::Blob:
        return QVariant(blobAt(row, col));
    case FieldType::Unknown:
        break;
    }
    return {};
}

QString RowStore::displayAt(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const Column& c = columns_[size_t(col)];
    switch (c.type) {
    case FieldType::Boolean:
        return DisplayBool(c.ints[size_t(row)] != 0);
    case FieldType::Integer:
        return DisplayInt(c.ints[size_t(row)]);
    case FieldType::Float:
    case FieldType::Currency:
        return DisplayFloat(c.type, c.reals[size_t(row)]);
    case FieldType::DateTime:
        return DisplayDateTime(c.reals[size_t(row)]);
    case FieldType::Text:
        return textAt(row, col).toString();
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Unknown:
        break;
    }
    return {};
}

qint64 RowStore::View::asInt(int col) const
{
    const Column& c = s_->columns_[size_t(col)];
    // A real is truncated toward zero, so 2.9 gives 2. Text, Blob and Unknown columns give 0.
    if (IsIntStore(c.type))
        return c.ints[size_t(row_)];
    if (IsRealStore(c.type))
        return qint64(c.reals[size_t(row_)]);
    return 0;
}

double RowStore::View::asFloat(int col) const
{
    const Column& c = s_->columns_[size_t(col)];
    if (IsRealStore(c.type))
        return c.reals[size_t(row_)];
    if (IsIntStore(c.type))
        return double(c.ints[size_t(row_)]);
    return 0;
}

// ---- storing ----

uint64_t RowStore::storeText(Column& c, QStringView v)
{
    // Appends only. For example, "abc" written when chars already holds 10 units gives the ref (10
    // << 24) | 3. A text of 16,777,215 units or more gets two length units in front and the marker
    // length.
    const uint64_t off = c.chars.size();
    const uint64_t len = uint64_t(v.size());
    if (len >= kLongText) {
        c.chars.push_back(char16_t(len & 0xFFFF));
        c.chars.push_back(char16_t(len >> 16));
    }
    c.chars.append(reinterpret_cast<const char16_t*>(v.data()), size_t(v.size()));
    return (off << 24) | (len >= kLongText ? kLongText : len);
}

uint64_t RowStore::storeBytes(Column& c, const char* data, qsizetype size)
{
    const uint64_t off = c.bytes.size();
    const uint64_t len = uint64_t(size);
    // Same layout as storeText, but the long length takes 4 bytes in the byte buffer.
    if (len >= kLongText) {
        const uint32_t l = uint32_t(len);
        c.bytes.append(reinterpret_cast<const char*>(&l), 4);
    }
    c.bytes.append(data, size_t(size));
    return (off << 24) | (len >= kLongText ? kLongText : len);
}

void RowStore::pushText(Column& c, QStringView v)
{
    c.refs.push_back(storeText(c, v));
    pushNullBit(c, false);
}

void RowStore::pushBytes(Column& c, const char* data, qsizetype size)
{
    c.refs.push_back(storeBytes(c, data, size));
    pushNullBit(c, false);
}

void RowStore::decide(Column& c, FieldType t)
{
    // Sizes the chosen array to the rows stored so far, which were all Null while the column had
    // no type, so that later cells line up by row.
    c.type = t;
    if (IsIntStore(t))
        c.ints.resize(size_t(c.rows));
    else if (IsRealStore(t))
        c.reals.resize(size_t(c.rows));
    else
        c.refs.resize(size_t(c.rows));
}

void RowStore::promote(Column& c, FieldType to)
{
    if (c.type == FieldType::Unknown) {
        decide(c, to);
        return;
    }
    if (c.type == to)
        return;
    // Boolean and Integer share the ints array, so switching between them only changes the tag.
    if (IsIntStore(c.type) && IsIntStore(to)) {
        c.type = to;
        return;
    }
    if (IsIntStore(c.type) && IsRealStore(to)) {
        // Integer to real copies each value across, and the int storage is released.
        c.reals.assign(c.ints.begin(), c.ints.end());
        c.ints.release();
        c.type = to;
        return;
    }
    if (IsRealStore(c.type) && IsRealStore(to)) {
        c.type = to;
        return;
    }
    // Anything else becomes text (blob bytes are read as UTF-8).
    const FieldType from = c.type;
    const int n = int(c.rows);
    PodVector<uint64_t> refs;
    refs.resize(size_t(n));
    Column tmp;
    tmp.type = FieldType::Text;
    for (int r = 0; r < n; ++r) {
        // Null rows are skipped and keep ref 0 in the new refs.
        if ((c.nulls[size_t(r) >> 6] >> (r & 63)) & 1u)
            continue;
        QString t;
        // For example, an Integer cell 42 becomes "42", a date-time becomes its ISO text, and a
        // Float becomes its 15-digit text.
        if (IsIntStore(from))
            t = QString::number(c.ints[size_t(r)]);
        else if (from == FieldType::DateTime)
            t = IsoText(c.reals[size_t(r)]);
        else if (IsRealStore(from))
            t = RealText(c.reals[size_t(r)]);
        else if (from == FieldType::Blob) {
            const uint64_t ref = c.refs[size_t(r)];
            uint64_t off = ref >> 24, len = ref & kLongText;
            if (len == kLongText) {
                uint32_t l;
                std::memcpy(&l, c.bytes.data() + off, 4);
                len = l;
                off += 4;
            }
            t = QString::fromUtf8(c.bytes.data() + off, qsizetype(len));
        }
        refs[size_t(r)] = storeText(tmp, t);
    }
    // The old stores are freed and the new refs and characters are swapped in, so the column now
    // holds only text.
    c.ints.release();
    c.reals.release();
    c.bytes.release();
    c.refs.swap(refs);
    c.chars.swap(tmp.chars);
    c.type = FieldType::Text;
}

RowStore::Column& RowStore::extraColumn()
{
    columns_.push_back(Column());
    return columns_[size_t(cell_++)];
}

void RowStore::SetColumns(const QList<ColumnInfo>& columns)
{
    Clear();
    for (const auto& ci : columns) {
        Column c;
        c.info = ci;
        // The declared type is kept as the starting type. Unknown is left to be settled by the
        // first non-Null value.
        c.type = ci.field.type;
        columns_.push_back(std::move(c));
    }
}

void RowStore::ReserveRows(qint64 rows)
{
    // Counts of zero or less, and counts above 2^28 (268,435,456 rows), reserve nothing.
    if (rows <= 0 || rows > (1 << 28))
        return;
    for (auto& c : columns_) {
        if (IsIntStore(c.type))
            c.ints.reserve(size_t(rows));
        else if (IsRealStore(c.type))
            c.reals.reserve(size_t(rows));
        else if (IsRefStore(c.type))
            c.refs.reserve(size_t(rows));
        // One 64-bit null word covers 64 rows. For example, 1,000 rows reserve 16 words.
        c.nulls.reserve(size_t(rows / 64 + 1));
    }
}

void RowStore::BeginRow() { cell_ = 0; }

void RowStore::EndRow()
{
    // Cells the sink did not supply are filled with Null, so every row has a value in every
    // column.
    while (cell_ < int(columns_.size()))
        AddNull();
    ++rowCount_;
}

void RowStore::AddNull()
{
    // Non-Null placeholders are 0 in the column's array, and only the null bit marks them. An
    // untyped column gets just the bit, and decide later sizes its array.
    Column& c = next();
    if (IsIntStore(c.type))
        c.ints.push_back(0);
    else if (IsRealStore(c.type))
        c.reals.push_back(0);
    else if (IsRefStore(c.type))
        c.refs.push_back(0);
    pushNullBit(c, true);
}

void RowStore::AddInt(qint64 v)
{
    Column& c = next();
    switch (c.type) {
    case FieldType::Unknown:
        decide(c, FieldType::Integer);
        [[fallthrough]];
    case FieldType::Integer:
        c.ints.push_back(v);
        break;
    case FieldType::Boolean:
        c.ints.push_back(v != 0 ? 1 : 0);
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
        c.reals.push_back(double(v));
        break;
    case FieldType::Text:
        // A number in a Text column is stored as its decimal text, and in a Blob column as its
        // ASCII digits.
        c.refs.push_back(storeText(c, QString::number(v)));
        break;
    case FieldType::Blob: {
        const QByteArray b = QByteArray::number(v);
        c.refs.push_back(storeBytes(c, b.constData(), b.size()));
        break;
    }
    }
    pushNullBit(c, false);
}

void RowStore::AddFloat(double v)
{
    Column& c = next();
    switch (c.type) {
    case FieldType::Unknown:
        decide(c, FieldType::Float);
        c.reals.push_back(v);
        break;
    case FieldType::Integer:
        // A whole float stays an integer. For example, 3.0 in an Integer column is stored as 3,
        // while 3.5 turns the column into Float. The 9.0e18 bound keeps the value inside qint64.
        if (v == std::floor(v) && std::fabs(v) < 9.0e18) {
            c.ints.push_back(qint64(v));
            break;
        }
        promote(c, FieldType::Float);
        c.reals.push_back(v);
        break;
    case FieldType::Boolean:
        c.ints.push_back(v != 0 ? 1 : 0);
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
        c.reals.push_back(v);
        break;
    case FieldType::Text:
        c.refs.push_back(storeText(c, RealText(v)));
        break;
    case FieldType::Blob: {
        const QByteArray b = RealText(v).toUtf8();
        c.refs.push_back(storeBytes(c, b.constData(), b.size()));
        break;
    }
    }
    pushNullBit(c, false);
}

void RowStore::AddDateTime(double serial)
{
    Column& c = next();
    switch (c.type) {
    case FieldType::Unknown:
        decide(c, FieldType::DateTime);
        [[fallthrough]];
    case FieldType::DateTime:
    case FieldType::Float:
    case FieldType::Currency:
        c.reals.push_back(serial);
        break;
    case FieldType::Integer:
    case FieldType::Boolean:
        // A date-time arriving in an integer column widens it to Float, not to DateTime.
        promote(c, FieldType::Float);
        c.reals.push_back(serial);
        break;
    case FieldType::Text:
        c.refs.push_back(storeText(c, IsoText(serial)));
        break;
    case FieldType::Blob: {
        const QByteArray b = IsoText(serial).toUtf8();
        c.refs.push_back(storeBytes(c, b.constData(), b.size()));
        break;
    }
    }
    pushNullBit(c, false);
}

void RowStore::addTextOrConvert(Column& c, QStringView v)
{
    // Tries to read the text as the column's type. When that fails the column becomes Text. For
    // example, "abc" in an Integer column turns the earlier integers into their decimal texts.
    switch (c.type) {
    case FieldType::Unknown:
        decide(c, FieldType::Text);
        [[fallthrough]];
    case FieldType::Text:
        pushText(c, v);
        return;
    case FieldType::Blob: {
        const QByteArray b = v.toUtf8();
        pushBytes(c, b.constData(), b.size());
        return;
    }
    case FieldType::DateTime: {
        double serial = 0;
        if (ParseIsoDateTime(v, serial)) {
            c.reals.push_back(serial);
            pushNullBit(c, false);
            return;
        }
        break;
    }
    case FieldType::Integer: {
        bool ok = false;
        // "12" stays an integer. "1.5" is not a whole number, so the column is widened to Float.
        const qint64 i = v.toLongLong(&ok);
        if (ok) {
            c.ints.push_back(i);
            pushNullBit(c, false);
            return;
        }
        const double d = v.toDouble(&ok);
        if (ok) {
            promote(c, FieldType::Float);
            c.reals.push_back(d);
            pushNullBit(c, false);
            return;
        }
        break;
    }
    case FieldType::Boolean: {
        if (v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
            || v.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
            // Both words are matched without case, so the length alone tells them apart: 4 for
            // "true", 5 for "false".
            c.ints.push_back(v.size() == 4 ? 1 : 0);
            pushNullBit(c, false);
            return;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            c.ints.push_back(d != 0 ? 1 : 0);
            pushNullBit(c, false);
            return;
        }
        break;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            c.reals.push_back(d);
            pushNullBit(c, false);
            return;
        }
        break;
    }
    }
    promote(c, FieldType::Text);
    pushText(c, v);
}

void RowStore::AddText(QStringView v) { addTextOrConvert(next(), v); }

void RowStore::AddUtf8(const char* data, qsizetype size)
{
    Column& c = next();
    if (c.type == FieldType::Unknown)
        decide(c, FieldType::Text);
    // The fast path below needs a Text column and a length under the long marker. Anything else is
    // decoded to a QString and converted.
    if (c.type != FieldType::Text || size >= qsizetype(kLongText)) {
        addTextOrConvert(c, QString::fromUtf8(data, size));
        return;
    }
    const uint64_t off = c.chars.size();
    // UTF-8 never gives more UTF-16 units than bytes, so size units are always enough room. The
    // ASCII prefix is widened directly, the rest is decoded, and the buffer is cut back to the
    // real length. For example, "héllo" is 6 bytes and gives 5 units.
    char16_t* out = c.chars.grow(size_t(size));
    const qsizetype i = WidenAscii(data, size, out);
    qsizetype len = i;
    if (i < size) {
        QStringDecoder dec(QStringDecoder::Utf8);
        QChar* end = dec.appendToBuffer(reinterpret_cast<QChar*>(out + i), QByteArrayView(data + i, size - i));
        len = qsizetype(reinterpret_cast<char16_t*>(end) - out);
        c.chars.resize(off + uint64_t(len));
    }
    c.refs.push_back((off << 24) | uint64_t(len));
    pushNullBit(c, false);
}

void RowStore::AddBlob(const char* data, qsizetype size)
{
    Column& c = next();
    if (c.type == FieldType::Unknown)
        decide(c, FieldType::Blob);
    if (c.type == FieldType::Blob) {
        pushBytes(c, data, size);
        return;
    }
    // Bytes arriving in a column that is not Blob are read as UTF-8 text and converted like any
    // text.
    addTextOrConvert(c, QString::fromUtf8(data, size));
}

void RowStore::AddVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        AddNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: {
        // The column is set to Boolean before AddInt, which would otherwise settle an untyped
        // column on Integer.
        Column& c = columns_[size_t(cell_)];
        if (c.type == FieldType::Unknown)
            decide(c, FieldType::Boolean);
        AddInt(v.toBool() ? 1 : 0);
        return;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        AddInt(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        AddFloat(v.toDouble());
        return;
    case QMetaType::QDateTime:
        AddDateTime(platform::os::DateTimeToSerial(v.toDateTime()));
        return;
    case QMetaType::QDate:
        AddDateTime(platform::os::DateToSerial(v.toDate()));
        return;
    case QMetaType::QTime:
        AddDateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        AddBlob(b.constData(), b.size());
        return;
    }
    default:
        AddText(v.toString());
        return;
    }
}

void RowStore::Shrink()
{
    for (auto& c : columns_) {
        // Untyped columns are settled on Text before the spare capacity is released.
        if (c.type == FieldType::Unknown)
            decide(c, FieldType::Text);
        c.ints.shrink_to_fit();
        c.reals.shrink_to_fit();
        c.refs.shrink_to_fit();
        c.chars.shrink_to_fit();
        c.bytes.shrink_to_fit();
        c.nulls.shrink_to_fit();
    }
}

qint64 RowStore::MemoryBytes() const
{
    qint64 n = 0;
    // Counts reserved capacity rather than stored size: 8 bytes per int, real, ref or null word, 2
    // per char and 1 per byte.
    for (const auto& c : columns_)
        n += qint64(c.ints.capacity() * 8 + c.reals.capacity() * 8 + c.refs.capacity() * 8 + c.chars.capacity() * 2
                    + c.bytes.capacity() + c.nulls.capacity() * 8);
    return n;
}

// ---- edits ----

void RowStore::SetValue(int row, int col, const QVariant& v)
{
    Column& c = columns_[size_t(col)];
    uint64_t& word = c.nulls[size_t(row) >> 6];
    const uint64_t bit = uint64_t(1) << (row & 63);
    // A Null only sets the bit, and the stored value is left in place.
    if (IsNullConverted(v)) {
        word |= bit;
        return;
    }
    word &= ~bit;
    setNonNull(row, col, v);
}

void RowStore::setNonNull(int row, int col, const QVariant& v)
{
    Column& c = columns_[size_t(col)];
    if (c.type == FieldType::Unknown) {
        // A column that held only Nulls takes the type of its first value.
        const int id = v.typeId();
        // Only LongLong and Int become Integer, Double becomes Float, and every type not listed
        // becomes Text.
        decide(c, id == QMetaType::Bool ? FieldType::Boolean
                  : id == QMetaType::LongLong || id == QMetaType::Int ? FieldType::Integer
                  : id == QMetaType::Double ? FieldType::Float
                  : id == QMetaType::QDateTime ? FieldType::DateTime
                  : id == QMetaType::QByteArray ? FieldType::Blob
                                                : FieldType::Text);
    }
    switch (c.type) {
    case FieldType::Boolean:
        c.ints[size_t(row)] = v.toBool() ? 1 : 0;
        break;
    case FieldType::Integer:
        c.ints[size_t(row)] = IntOf(v);
        break;
    case FieldType::Float:
    case FieldType::Currency:
        c.reals[size_t(row)] = RealOf(v);
        break;
    case FieldType::DateTime:
        // A QDateTime is converted to a serial. Any other value is read as a serial number
        // directly.
        c.reals[size_t(row)] = v.typeId() == QMetaType::QDateTime ? platform::os::DateTimeToSerial(v.toDateTime())
                                                                  : v.toDouble();
        break;
    case FieldType::Text: {
        QString tmp;
        // New text is appended and the row's ref is pointed at it.
        c.refs[size_t(row)] = storeText(c, TextOf(v, tmp));
        break;
    }
    case FieldType::Blob: {
        const QByteArray b = v.toByteArray();
        c.refs[size_t(row)] = storeBytes(c, b.constData(), b.size());
        break;
    }
    case FieldType::Unknown:
        break;
    }
}

int RowStore::AppendRow(const QVariantList& values)
{
    // Values in their column's storage form go straight in; any other (a column still
    // without a type) is written after the row exists.
    uint64_t later = 0; // columns (below 64) to write afterwards
    std::vector<int> laterWide;
    BeginRow();
    for (int i = 0; i < int(columns_.size()); ++i) {
        if (i >= values.size() || IsNullConverted(values[i])) {
            AddNull();
            continue;
        }
        const QVariant& v = values[i];
        Column& c = columns_[size_t(i)];
        const int id = v.typeId();
        // These values already have the column's storage form, so they are pushed directly. next()
        // keeps the cell position in step with i.
        if (c.type == FieldType::Integer && id == QMetaType::LongLong) {
            next();
            c.ints.push_back(*static_cast<const qint64*>(v.constData()));
        } else if ((c.type == FieldType::Float || c.type == FieldType::Currency) && id == QMetaType::Double) {
            next();
            c.reals.push_back(*static_cast<const double*>(v.constData()));
        } else if (c.type == FieldType::Text && id == QMetaType::QString) {
            next();
            c.refs.push_back(storeText(c, *static_cast<const QString*>(v.constData())));
        } else {
            // A Null placeholder holds the row's place. setNonNull can only write into a row that
            // exists, and decide sizes a new array from the stored rows.
            AddNull();
            if (i < 64)
                later |= uint64_t(1) << i;
            else
                laterWide.push_back(i);
            continue;
        }
        pushNullBit(c, false);
    }
    EndRow();
    const int row = rowCount_ - 1;
    auto write = [&](int i) {
        // The null bit is cleared before writing, since the placeholder set it.
        columns_[size_t(i)].nulls[size_t(row) >> 6] &= ~(uint64_t(1) << (row & 63));
        setNonNull(row, i, values[i]);
    };
    // For example, later = 0b101 writes columns 0 and 2. The loop ends once no bits are left.
    for (int i = 0; later; ++i, later >>= 1)
        if (later & 1)
            write(i);
    for (int i : laterWide)
        write(i);
    return row;
}

// ---- keys ----

uint64_t RowStore::HashCell(int row, int col) const
{
    // Each type is hashed in the form CellEquals compares: -0 and 0 hash alike, and date-times are
    // hashed as rounded milliseconds.
    if (isNull(row, col))
        return kNullHash;
    const Column& c = columns_[size_t(col)];
    switch (c.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
        return Mix(uint64_t(c.ints[size_t(row)]));
    case FieldType::Float:
    case FieldType::Currency:
        return Mix(RealBits(c.reals[size_t(row)]));
    case FieldType::DateTime:
        return Mix(uint64_t(SerialMs(c.reals[size_t(row)])));
    case FieldType::Text:
        return Mix(qHash(textAt(row, col)));
    case FieldType::Blob:
        return Mix(qHash(blobAt(row, col)));
    case FieldType::Unknown:
        break;
    }
    return kNullHash;
}

uint64_t RowStore::HashValue(FieldType type, const QVariant& v)
{
    // Hashes a value as it would be stored in a column of the given type. An untyped column is
    // hashed by the value's text.
    if (IsNullConverted(v))
        return kNullHash;
    switch (type) {
    case FieldType::Boolean:
        return Mix(uint64_t(v.toBool() ? 1 : 0));
    case FieldType::Integer:
        return Mix(uint64_t(IntOf(v)));
    case FieldType::Float:
    case FieldType::Currency:
        return Mix(RealBits(RealOf(v)));
    case FieldType::DateTime:
        return Mix(uint64_t(SerialMs(platform::os::DateTimeToSerial(v.toDateTime()))));
    case FieldType::Text:
    case FieldType::Unknown: {
        QString tmp;
        return Mix(qHash(TextOf(v, tmp)));
    }
    case FieldType::Blob:
        return Mix(qHash(v.toByteArray()));
    }
    return kNullHash;
}

bool RowStore::CellEquals(int row, int col, const QVariant& v) const
{
    const bool vnull = IsNullConverted(v);
    // Two Nulls are equal; a Null and a non-Null value are not.
    if (isNull(row, col) || vnull)
        return isNull(row, col) && vnull;
    const Column& c = columns_[size_t(col)];
    switch (c.type) {
    case FieldType::Boolean:
        return (c.ints[size_t(row)] != 0) == v.toBool();
    case FieldType::Integer:
        return c.ints[size_t(row)] == IntOf(v);
    case FieldType::Float:
    case FieldType::Currency:
        return c.reals[size_t(row)] == RealOf(v);
    case FieldType::DateTime:
        // Date-times match when they round to the same millisecond, the same precision HashCell
        // uses.
        return SerialMs(c.reals[size_t(row)]) == SerialMs(platform::os::DateTimeToSerial(v.toDateTime()));
    case FieldType::Text: {
        QString tmp;
        return textAt(row, col) == TextOf(v, tmp);
    }
    case FieldType::Blob:
        return blobAt(row, col) == v.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return false;
}

} // namespace platform::data
