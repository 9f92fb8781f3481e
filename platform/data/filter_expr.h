#pragma once
// A row filter in the ADO filter syntax, compiled once against a field list.
//
//   clause     field op value        op: = <> < > <= >= LIKE
//   expression clauses joined by AND and OR, grouped with parentheses; AND binds tighter than OR
//   field      a name, or a name in [brackets] (needed only when it could be read otherwise;
//              a name with blanks is also found unbracketed); names match ignoring case
//   value      'text' ('' inside for one apostrophe), a number (sign, "$", ".", exponent),
//              #date#, NULL, TRUE, FALSE
//
// The value is converted to the field's type; text compares ignore case; floating-point numbers
// and dates that agree to 15 significant digits count as equal. F = NULL and F <> NULL
// test for Null; any other comparison is false on a Null field. LIKE takes a quoted pattern
// whose wildcard (* or %) stands at the end ('A*') or at both ends ('*abc*'); a pattern without
// wildcards compares equal, one of wildcards only matches every non-Null value; a wildcard
// anywhere else is refused. Errors raise DataError with a Czech message.
#include "platform/data/field_types.h"
#include <QList>
#include <QString>
#include <memory>

namespace platform::data {

namespace detail {
struct FilterNode;
}

class FilterExpr {
public:
    // Empty or blank text: an empty filter, matching every row. Throws DataError.
    static FilterExpr Parse(const QString& text, const QList<FieldInfo>& fields);

    bool Matches(const RowView& row) const;
    bool IsEmpty() const { return !root_; }

private:
    std::shared_ptr<const detail::FilterNode> root_;
};

} // namespace platform::data
