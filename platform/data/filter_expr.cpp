/*
 * Evaluates a compiled filter tree against one row, and wraps compilation and matching behind
 * FilterExpr. Parse hands the text to CompileFilter and keeps the root, and Matches treats a null
 * root as matching every row. Evaluate recurses through And and Or nodes, which stop at the first
 * child that decides the result. Null tests read only the Null flag, and every other kind is false
 * on a Null field before any value is read. Comparison kinds reduce the row value and the literal
 * to -1, 0 or 1, and Holds turns that into the node's operator.
 */
#include "platform/data/filter_expr.h"
#include "platform/data/filter_node.h"
#include "platform/data/filter_text.h"
#include <algorithm>
#include <cmath>

namespace platform::data {

namespace detail {

namespace {

// Maps a three-way result to the operator: with c = -1, Lt, Le and Ne hold. A value outside the
// enum gives false.
inline bool Holds(CmpOp op, int c)
{
    switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Ge: return c >= 0;
    }
    return false;
}

template <typename T>
inline int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The text of a field; for a field of unknown type it is formed in `buffer`.
inline QStringView TextOf(const FilterNode& n, const RowView& row, QString& buffer)
{
    // Typed fields hand back a view of the row's own text without copying. Only unknown types
    // build a string, and that string lives in the caller's buffer, which must outlive the
    // returned view.
    if (!n.viaVariant)
        return row.asText(n.col);
    buffer = row.value(n.col).toString();
    return buffer;
}

} // namespace

bool Evaluate(const FilterNode& n, const RowView& row)
{
    switch (n.kind) {
    // An And with no children is true and an Or with no children is false, matching the usual
    // empty conjunction and disjunction.
    case NodeKind::And:
        for (const FilterNode& c : n.children)
            if (!Evaluate(c, row))
                return false;
        return true;
    case NodeKind::Or:
        for (const FilterNode& c : n.children)
            if (Evaluate(c, row))
                return true;
        return false;
    case NodeKind::IsNull:
        return row.isNull(n.col);
    case NodeKind::NotNull:
        return !row.isNull(n.col);
    default:
        break;
    }
    // From here on every kind compares a value, so a Null field fails even for <>.
    if (row.isNull(n.col))
        return false;
    switch (n.kind) {
    case NodeKind::Text: {
        QString buffer;
        return Holds(n.op, CompareFolded(TextOf(n, row, buffer), n.text));
    }
    case NodeKind::LikePrefix: {
        QString buffer;
        return StartsWithFolded(TextOf(n, row, buffer), n.text);
    }
    case NodeKind::LikeContains: {
        QString buffer;
        return ContainsFolded(TextOf(n, row, buffer), n.text);
    }
    case NodeKind::Int:
        return Holds(n.op, Order(row.asInt(n.col), n.i));
    case NodeKind::Float: {
        const double v = row.asFloat(n.col);
        // A NaN equals nothing, so only <> holds.
        if (std::isnan(v))
            return n.op == CmpOp::Ne;
        // Values that agree to 15 significant digits (as the grid shows them) count as equal,
        // so that 0.1 + 0.2 matches the 0.3 it displays.
        const double diff = v - n.d;
        // The tolerance scales with the larger magnitude: 0 against 0 gives diff 0 and counts as
        // equal, while 0 against 1e-20 does not.
        if (std::fabs(diff) <= 1e-15 * std::max(std::fabs(v), std::fabs(n.d)))
            return Holds(n.op, 0);
        return Holds(n.op, diff < 0 ? -1 : 1);
    }
    case NodeKind::Currency: {
        const double v = row.asFloat(n.col);
        if (std::isnan(v))
            return n.op == CmpOp::Ne;
        // Below 9e14, v * 1e4 stays under 9e18, inside qint64. llround then picks the nearest
        // ten-thousandth, so 1.23456 becomes 12346. Larger values are compared as doubles instead.
        if (std::fabs(v) < 9e14)
            return Holds(n.op, Order(qint64(std::llround(v * 1e4)), n.i));
        return Holds(n.op, Order(v * 1e4, double(n.i)));
    }
    default:
        return false;
    }
}

} // namespace detail

FilterExpr FilterExpr::Parse(const QString& text, const QList<FieldInfo>& fields)
{
    FilterExpr e;
    e.root_ = detail::CompileFilter(text, fields);
    return e;
}

bool FilterExpr::Matches(const RowView& row) const
{
    // A null root comes from blank text and matches every row.
    return !root_ || detail::Evaluate(*root_, row);
}

} // namespace platform::data
