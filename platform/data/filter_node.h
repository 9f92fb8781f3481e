#pragma once
// The compiled form of a filter expression: field indexes resolved, literals converted to the
// field's type and text patterns folded once, so that testing a row builds no strings.
#include "platform/data/field_types.h"
#include <QList>
#include <memory>
#include <string>
#include <vector>

namespace platform::data::detail {

enum class CmpOp : quint8 { Eq, Ne, Lt, Gt, Le, Ge };

enum class NodeKind : quint8 {
    And,          // every child
    Or,           // any child
    IsNull,       // F = NULL
    NotNull,      // F <> NULL, or LIKE with nothing but wildcards
    Text,         // text compared with `text` (folded)
    LikePrefix,   // text begins with `text`
    LikeContains, // text holds `text`
    Int,          // asInt compared with `i` (Integer, Boolean)
    Float,        // asFloat compared with `d` (Integer, Float, Currency, DateTime)
    Currency,     // asFloat in ten-thousandths compared with `i`
};

struct FilterNode {
    NodeKind kind = NodeKind::And;
    CmpOp op = CmpOp::Eq;
    bool viaVariant = false; // field of unknown type: its text is read through value()
    int col = -1;
    qint64 i = 0;
    double d = 0;
    std::u32string text;
    std::vector<FilterNode> children;
};

// Compiles a filter text; null for a blank text. Throws DataError.
std::shared_ptr<const FilterNode> CompileFilter(const QString& text, const QList<FieldInfo>& fields);

bool Evaluate(const FilterNode& node, const RowView& row);

} // namespace platform::data::detail
