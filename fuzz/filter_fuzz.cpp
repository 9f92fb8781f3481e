// Feeds arbitrary text to the filter expression and sort text readers; whatever they accept is
// run over a few rows, and the sort order is checked to be consistent.
#include "platform/data/data_error.h"
#include "platform/data/filter_expr.h"
#include "platform/data/sort_spec.h"
#include "platform/os/regional.h"
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace platform::data;

namespace {

// Nine fields covering each field type used here, including a name containing a space. Their
// positions are the column indices FuzzRow switches on: 0 is ID, 2-4 and 6 are floats, 7 is X.
const QList<FieldInfo> kFields = {
    {"ID", FieldType::Integer},       {"NAZEV", FieldType::Text},     {"CENA", FieldType::Float},
    {"CASTKA", FieldType::Currency},  {"DATUM", FieldType::DateTime}, {"AKTIVNI", FieldType::Boolean},
    {"Cena celkem", FieldType::Float}, {"X", FieldType::Unknown},     {"DATA", FieldType::Blob},
};

// One test row: a null flag per column, the ID integer, four floats, the Boolean as an integer,
// and the text and X values.
struct Cells {
    bool null[9];
    qint64 i;
    double f[4]; // CENA, CASTKA, DATUM, Cena celkem
    qint64 b;
    QString text, x;
};

// Shows a Cells row through RowView. Column 0 reads i and other integer reads return b; every text
// read returns the same text; only column 7 has a QVariant value.
class FuzzRow final : public RowView {
public:
    explicit FuzzRow(const Cells& c) : c_(c) {}
    bool isNull(int col) const override { return c_.null[col]; }
    qint64 asInt(int col) const override { return col == 0 ? c_.i : c_.b; }
    double asFloat(int col) const override
    {
        switch (col) {
        case 0: return double(c_.i);
        case 2: return c_.f[0];
        case 3: return c_.f[1];
        case 4: return c_.f[2];
        // Column 6, and any other column not listed, reads f[3].
        default: return c_.f[3];
        }
    }
    QStringView asText(int) const override { return c_.text; }
    QVariant value(int col) const override { return col == 7 ? QVariant(c_.x) : QVariant(); }

private:
    // Holds a reference, so each FuzzRow must not outlive the Cells element it wraps.
    const Cells& c_;
};

// Four rows of edge cases: everything but ID null, the largest qint64, ±1e300, NaN, negative zero,
// non-ASCII text, and unpaired surrogates around wildcard characters.
const Cells kRows[] = {
    {{false, false, false, false, false, false, false, false, false}, 1, {10.5, 100.25, 43845, 5}, 1,
     QStringLiteral("Alfa"), QStringLiteral("abc")},
    {{false, true, true, true, true, true, true, true, true}, -7, {0, 0, 0, 0}, 0, QString(), QString()},
    {{false, false, false, false, false, false, false, false, true}, 9223372036854775807LL,
     {1e300, -1e300, -1e9, std::numeric_limits<double>::quiet_NaN()}, 0,
     QString::fromUtf8("Žluťoučký kůň \xF0\x9F\x98\x80 ß"), QStringLiteral("12")},
    {{false, false, false, false, false, false, false, false, true}, 0, {-0.0, 0.3, 0.5, -3}, 1,
     QString(QChar(0xD800)) + QStringLiteral("a*b%") + QChar(0xDC00), QString::fromUtf8("\xF0\x9F\x98\x80")},
};

} // namespace

// Installs fixed regional settings (comma decimal, space thousands, dot date separator) once
// before any input, so every run parses numbers and dates the same way.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::os::Regional r;
    r.decimalSeparator = ',';
    r.thousandSeparator = ' ';
    r.dateSeparator = '.';
    r.shortDateFormat = "d.M.yyyy";
    r.longTimeFormat = "H:mm:ss";
    platform::os::Regional::SetCurrent(r);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromUtf8 replaces invalid UTF-8 sequences instead of failing, so every input reaches both
    // parsers.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const FilterExpr f = FilterExpr::Parse(text, kFields);
        for (const Cells& c : kRows) {
            const FuzzRow row(c);
            // Matching the same row twice must agree, which catches results that depend on state
            // left by an earlier call.
            if (f.Matches(row) != f.Matches(row))
                std::abort();
        }
        // A filter must be empty exactly when the text is blank.
        if (f.IsEmpty() != text.trimmed().isEmpty())
            std::abort();
        // The same filter in parentheses, and OR-ed with itself, selects the same rows.
        if (!f.IsEmpty() && text.size() < 2000) {
            const QString wrapped = QLatin1Char('(') + text + QLatin1Char(')');
            try {
                const FilterExpr g = FilterExpr::Parse(wrapped + QStringLiteral(" OR ") + wrapped, kFields);
                for (const Cells& c : kRows) {
                    const FuzzRow row(c);
                    if (f.Matches(row) != g.Matches(row))
                        std::abort();
                }
            } catch (const DataError& e) {
                if (!e.message().startsWith(QStringLiteral("Příliš mnoho vnořených závorek")))
                    std::abort(); // only the nesting limit may refuse it
            }
        }
    } catch (const DataError& e) {
        if (e.message().isEmpty())
            std::abort(); // every refusal says why
    }
    try {
        // The sort text is parsed whatever the filter parse did; its refusals land in the last
        // catch.
        const SortSpec s = SortSpec::Parse(text, kFields);
        for (const Cells& a : kRows)
            for (const Cells& b : kRows) {
                const int ab = s.Compare(FuzzRow(a), FuzzRow(b));
                const int ba = s.Compare(FuzzRow(b), FuzzRow(a));
                // ab and ba must have opposite signs, or both be zero.
                if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
                    std::abort(); // the order must be antisymmetric
                // A row compared with itself must come out equal, even when its f[3] is NaN.
                if (&a == &b && ab != 0)
                    std::abort();
                // When a's prefix key is smaller, Compare must put a first.
                if (s.PrefixKey(FuzzRow(a)) < s.PrefixKey(FuzzRow(b)) && ab >= 0)
                    std::abort(); // the prefix key never contradicts Compare
            }
        // All 64 ordered triples of the four rows are checked.
        for (const Cells& a : kRows)
            for (const Cells& b : kRows)
                for (const Cells& c : kRows)
                    if (s.Compare(FuzzRow(a), FuzzRow(b)) <= 0 && s.Compare(FuzzRow(b), FuzzRow(c)) <= 0
                        && s.Compare(FuzzRow(a), FuzzRow(c)) > 0)
                        std::abort(); // and transitive
        // Every column the spec sorts on must be a valid index into kFields.
        for (int col : s.Columns())
            if (col < 0 || col >= kFields.size())
                std::abort();
    } catch (const DataError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
