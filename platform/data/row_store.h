#pragma once
// The rows of a data set, held column by column: per column a typed vector (64-bit integers
// or doubles), texts in one UTF-16 buffer with a packed offset/length per cell, blobs in one
// byte buffer, and a null bitmap. No heap object per cell.
#include "platform/data/backend.h"
#include "platform/data/pod_vector.h"
#include <cstdint>
#include <vector>

namespace platform::data {

class RowStore final : public RowSink {
public:
    struct Column {
        ColumnInfo info;
        FieldType type = FieldType::Unknown; // Unknown until the first non-null value decides
        PodVector<qint64> ints;            // Boolean, Integer
        PodVector<double> reals;           // Float, Currency, DateTime (day serial)
        PodVector<uint64_t> refs;          // Text, Blob: offset << 24 | length
        PodVector<char16_t> chars;         // Text buffer
        PodVector<char> bytes;             // Blob buffer
        PodVector<uint64_t> nulls;         // bit per row
        qint64 rows = 0;                     // cells held
    };

    void Clear();
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return int(columns_.size()); }
    const Column& column(int c) const { return columns_[size_t(c)]; }
    FieldType type(int c) const { return columns_[size_t(c)].type; }
    QList<FieldInfo> Fields() const;
    QList<ColumnInfo> Columns() const;

    bool isNull(int row, int col) const
    {
        return (columns_[size_t(col)].nulls[size_t(row) >> 6] >> (row & 63)) & 1u;
    }
    qint64 intAt(int row, int col) const { return columns_[size_t(col)].ints[size_t(row)]; }
    double realAt(int row, int col) const { return columns_[size_t(col)].reals[size_t(row)]; }
    QStringView textAt(int row, int col) const;
    QByteArray blobAt(int row, int col) const;
    // The typed value (see value_convert.h), null QVariant for Null.
    QVariant valueAt(int row, int col) const;
    QString displayAt(int row, int col) const;

    // Writes a value already converted to the column's type (or null).
    void SetValue(int row, int col, const QVariant& converted);
    // Adds a row of converted values; returns its index.
    int AppendRow(const QVariantList& converted);

    // Hash and equality of cells, for key indexes; a key value is converted to the column's type.
    uint64_t HashCell(int row, int col) const;
    static uint64_t HashValue(FieldType type, const QVariant& converted);
    bool CellEquals(int row, int col, const QVariant& converted) const;

    // Bytes held by the vectors (capacity), for measurements.
    qint64 MemoryBytes() const;
    // Drops spare capacity after a fetch.
    void Shrink();

    // RowSink
    void SetColumns(const QList<ColumnInfo>& columns) override;
    void ReserveRows(qint64 rows) override;
    void BeginRow() override;
    void AddNull() override;
    void AddInt(qint64 v) override;
    void AddFloat(double v) override;
    void AddDateTime(double daySerial) override;
    void AddText(QStringView v) override;
    void AddUtf8(const char* data, qsizetype size) override;
    void AddBlob(const char* data, qsizetype size) override;
    void AddVariant(const QVariant& v) override;
    void EndRow() override;

    // A row of the store as the filter and sort read it.
    class View final : public RowView {
    public:
        View(const RowStore* store, int row) : s_(store), row_(row) {}
        void setRow(int row) { row_ = row; }
        bool isNull(int col) const override { return s_->isNull(row_, col); }
        qint64 asInt(int col) const override;
        double asFloat(int col) const override;
        QStringView asText(int col) const override { return s_->textAt(row_, col); }
        QVariant value(int col) const override { return s_->valueAt(row_, col); }

    private:
        const RowStore* s_;
        int row_;
    };

private:
    // The column of the cell being added.
    Column& next()
    {
        if (cell_ >= int(columns_.size())) [[unlikely]]
            return extraColumn();
        return columns_[size_t(cell_++)];
    }
    Column& extraColumn(); // a backend sent more cells than columns
    static void pushNullBit(Column& c, bool isNull)
    {
        const qint64 row = c.rows++;
        if ((row & 63) == 0)
            c.nulls.push_back(0);
        if (isNull)
            c.nulls.back() |= uint64_t(1) << (row & 63);
    }
    void setNonNull(int row, int col, const QVariant& v);
    void decide(Column& c, FieldType t);
    void promote(Column& c, FieldType to);
    void pushText(Column& c, QStringView v);
    void pushBytes(Column& c, const char* data, qsizetype size);
    uint64_t storeText(Column& c, QStringView v);
    uint64_t storeBytes(Column& c, const char* data, qsizetype size);
    void addTextOrConvert(Column& c, QStringView v);

    std::vector<Column> columns_;
    int rowCount_ = 0;
    int cell_ = 0;
};

} // namespace platform::data
