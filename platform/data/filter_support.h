#pragma once
// Pieces shared by the filter expression and the sort text: field lookup and the reading of
// number and date literals.
#include "platform/data/field_types.h"
#include <QString>
#include <QStringView>

namespace platform::data::detail {

// Column of the named field: an exact match first, then one ignoring case; -1 when none.
int FindField(const QList<FieldInfo>& fields, QStringView name);

// A number as written in a filter: optional sign, optional "$", digits with an optional "."
// and an optional exponent. False for anything else, and for values out of range.
bool ParseFilterNumber(QStringView text, double& value);

// A number held in a quoted text: the regional form first, then the written form above.
bool ParseTextNumber(const QString& text, double& value);

// A date (and optional time) as a day serial. Accepted, in this order: ISO yyyy-mm-dd with an
// optional time (blank or "T", hh:mm[:ss[.zzz]]); the regional short date with an optional time;
// m/d/yyyy (or m/d/yy) with an optional time.
bool ParseFilterDate(const QString& text, double& serial);

} // namespace platform::data::detail
