#pragma once
// Values of fields: conversion of any value to a field's type (as assigning a field does),
// and the display text of a value in the platform's default form for its type.
#include "platform/data/field_types.h"
#include <QVariant>

namespace platform::data {

// Null: an invalid QVariant, or a typed null one.
inline bool IsNullVariant(const QVariant& v) { return !v.isValid() || v.isNull(); }
// The type id, read without a call into the library (hot paths).
inline int TypeIdOf(const QVariant& v) { return v.data_ptr().typeId(); }
// The same for a value converted to a field's storage form (below), whose Null is always
// an invalid QVariant.
inline bool IsNullConverted(const QVariant& v) { return !v.isValid(); }

// True when the value already has the storage form of the field type (see below), so that
// converting it would give it back unchanged.
inline bool HasStorageForm(FieldType type, int typeId)
{
    switch (type) {
    case FieldType::Boolean:
        return typeId == QMetaType::Bool;
    case FieldType::Integer:
        return typeId == QMetaType::LongLong;
    case FieldType::Float:
        return typeId == QMetaType::Double;
    case FieldType::DateTime:
        return typeId == QMetaType::QDateTime;
    case FieldType::Text:
    case FieldType::Unknown:
        return typeId == QMetaType::QString;
    case FieldType::Blob:
        return typeId == QMetaType::QByteArray;
    case FieldType::Currency:
        break; // rounded to four places on conversion
    }
    return false;
}

// The value converted to the field's storage form: bool, qint64, double, QDateTime, QString or
// QByteArray; a null or invalid QVariant stays null. Texts are read with the regional settings.
// Throws DataError when the value cannot be converted.
QVariant ConvertToFieldType(FieldType type, const QVariant& value, const QString& fieldName);
// The same without throwing: false when the value does not convert.
bool TryConvertToFieldType(FieldType type, const QVariant& value, QVariant& out);

// Display texts: integers in decimal, floats in the general form and currencies in plain
// decimal form with the regional separator, dates as short date + long time (no time at
// midnight), Booleans True/False, texts as they are; Null gives an empty text.
QString DisplayInt(qint64 v);
QString DisplayFloat(FieldType type, double v);
QString DisplayDateTime(double daySerial);
QString DisplayBool(bool v);
QString DisplayVariant(FieldType type, const QVariant& v);

// Field type from a declared column type ("INTEGER", "VARCHAR(20)", "DATETIME", ...);
// Unknown when the declaration says nothing.
FieldType FieldTypeFromDeclared(const QString& declared);

// Reads "yyyy-MM-dd[ T]HH:mm[:ss[.zzz]]" or "yyyy-MM-dd" into a day serial.
bool ParseIsoDateTime(QStringView text, double& serial);

} // namespace platform::data
