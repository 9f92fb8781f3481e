#pragma once
// The data set serving the designed table and query components: a client-side static
// cursor over every row of a table or statement, with filter, sort, locate/lookup, edits
// posted through parameterized statements, and change notifications for bound controls.
#include "platform/data/connection.h"
#include "platform/data/key_index.h"
#include "platform/data/row_store.h"
#include <QObject>
#include <QVarLengthArray>
#include <map>
#include <exception>
#include <optional>
#include <thread>
#include <string>
#include <unordered_map>
#include <memory>

namespace platform::data {

class FilterExpr;
class SortSpec;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class CommandType { Table, Text };

class DataSet : public QObject, public ConnectionClient {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    explicit DataSet(Connection* connection, QObject* parent = nullptr);
    ~DataSet() override;

    // ---- connection and command ----
    void SetConnection(Connection* connection); // closes the data set when it changes
    Connection* connection() const { return conn_; }
    // A table name (brackets or quotes allowed; quoted for the dialect unless quoted already).
    void SetTableName(const QString& name);
    // Statement lines; the lines are joined with line ends.
    void ClearSql();
    void AddSql(const QString& line);
    void SetSql(const QStringList& lines);
    const QStringList& Sql() const { return sql_; }
    // Values of the statement's placeholders, bound when it opens or executes; ClearSql and
    // SetTableName drop them.
    void SetParams(const Params& params) { params_ = params; }
    const Params& StatementParams() const { return params_; }
    // The table name or the statement lines joined with CR LF.
    QString CommandText() const;
    CommandType commandType() const { return type_; }

    // ---- life ----
    // Fetches every row; throws DataError (the data set stays closed).
    void Open();
    // Open in two halves: BeginOpen fetches the rows on a worker thread and returns (it
    // throws at once only when there is no statement or connection); FinishOpen waits for
    // them and completes the Open, throwing what Open would have thrown. In between, neither
    // the data set nor its connection may be used (Close waits and drops the rows).
    void BeginOpen();
    void FinishOpen();
    // Runs the command without a result: affected rows, -1 when it has no row count.
    qint64 Execute();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }

    // ---- fields ----
    int FieldCount() const { return store_.ColumnCount(); }
    QString FieldName(int col) const;
    FieldType FieldTypeOf(int col) const;
    QList<FieldInfo> Fields() const { return store_.Fields(); }
    QStringList FieldNames() const;
    int FieldIndex(const QString& name) const;      // case-insensitive; -1 when absent
    int FieldIndexOrThrow(const QString& name) const; // DataError naming the field
    // Values of the current record (the edit buffer while editing); null QVariant for Null.
    QVariant Value(int col) const;
    QVariant Value(const QString& name) const { return Value(FieldIndexOrThrow(name)); }
    bool IsNull(int col) const;
    // Display text of the current record's value; empty for Null.
    QString Text(int col) const;
    QString Text(const QString& name) const { return Text(FieldIndexOrThrow(name)); }
    // Assigns a field of the record being edited or inserted (converted to the field's type).
    void SetValue(int col, const QVariant& value);
    void SetValue(int col, QVariant&& value);
    void SetValue(const QString& name, const QVariant& value) { SetValue(FieldIndexOrThrow(name), value); }
    // The same, assigning only when the converted value differs from the field's current
    // one; true when it was assigned.
    bool SetValueIfChanged(int col, QVariant value);
    // SetValue(col, src.Value(srcCol)) and SetValueIfChanged(col, src.Value(srcCol)); a cell
    // of the same type is copied from the source's row without an intermediate value.
    void SetValueFrom(int col, const DataSet& src, int srcCol);
    bool SetValueFromIfChanged(int col, const DataSet& src, int srcCol);

    // ---- cursor (record numbers are 1-based; positions 0-based) ----
    void First();
    void Prior();
    void Next();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0 && state_ != DataSetState::Insert; }

    // ---- filter and sort ----
    // The filter text in the ADO filter syntax; applied while Filtered is on. A text that
    // does not parse raises DataError and leaves the filter as it was.
    void SetFilter(const QString& text);
    const QString& Filter() const { return filterText_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }
    // "F ASC|DESC, G ..." (stable, typed); empty text restores the fetched order.
    void SetSort(const QString& text);
    const QString& Sort() const { return sortText_; }

    // ---- search (exact, case-sensitive; several fields separated by ";") ----
    // Moves to the first matching record (in the current order); false when none.
    bool Locate(const QString& fields, const QVariant& values);
    // Builds the index that locates by these fields now rather than at the first Locate.
    void PrepareLocate(const QString& fields);
    // A hint that these key values will be located soon (nothing else happens).
    void PrefetchLocate(const QString& fields, const QVariant& values);
    // True when the current record (browsing) holds these key values; the cursor stays.
    bool RecordMatches(const QString& fields, const QVariant& values);
    // The value(s) of resultFields in the first matching record, without moving; null when none.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // ---- editing ----
    void Edit();
    void Append();
    void Insert();
    // Writes the record (UPDATE by primary key, or by all original values; INSERT); a refused
    // post raises DataError and leaves the record in its edit state.
    void Post();
    void Cancel();
    // Deletes the current record in the database and in the data set.
    void Delete();
    bool Modified() const { return modified_; }

    // ---- bound controls ----
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // ---- rows for the grid (position 0-based in the current order, the pending insert included) ----
    int DisplayRowCount() const;
    int CurrentPosition() const; // -1 when empty
    QVariant ValueAt(int position, int col) const;
    QString TextAt(int position, int col) const;
    // Moves the cursor to a position (posting or cancelling a pending edit first).
    void MoveTo(int position);

    // The row store (for measurements and tools).
    const RowStore& store() const { return store_; }

signals:
    void dataReset();             // fields or rows changed as a whole
    void rowChanged(int position); // one row's values changed
    void rowInserted(int position);
    void rowRemoved(int position);
    void cursorMoved(int position);
    void stateChanged(platform::data::DataSetState state);

private:
    void beginInsert(int at);
    void startBuffer(bool allAssigned);
    void dropBuffer();
    QVariant bufferValue(int col) const;
    QString openStatement();
    void fetchRows(Backend& be, const QString& sql, const Params& params);
    void completeOpen();
    void abandonFetch();
    void forgetEdits();
    void checkAssignable(int col) const;
    using KeyValues = QVarLengthArray<QVariant, 4>;
    bool convertKey(const std::vector<int>& cols, const QVariant& values, KeyValues& key) const;
    QVariant storageValue(int col, QVariant&& value) const;
    int directSourceRow(int col, const DataSet& src, int srcCol) const;
    bool cellEqualsSource(int col, const DataSet& src, int srcCol, int srcRow) const;
    void copyCell(int col, const DataSet& src, int srcCol, int srcRow);
    void ConnectionClosing(Connection* connection) override;
    void ConnectionDestroyed(Connection* connection) override;

    Backend& backend() const;
    void requireActive() const;
    void checkBrowseMode();
    void setState(DataSetState s);
    void rebuildView();
    void materialize();
    int storeRowAt(int pos) const; // -1 for the pending insert
    int viewCount() const { return identity_ ? liveRows_ : int(view_.size()); }
    void positionAt(int pos); // sets pos_, clears eof/bof
    void notifyReset();
    void notifyCursor();
    KeyIndex& indexFor(const std::vector<int>& cols);
    int visiblePos(int row);
    const std::vector<int>& parseFieldList(const QString& fields);
    bool findRow(const QString& fields, const QVariant& values, int& row, int& pos);

    // Posting.
    struct Target {
        QString table;            // as referenced in SQL
        std::vector<int> cols;    // writable columns
        QStringList names;        // their base column names, quoted
        std::vector<int> keyCols; // primary key columns among them (empty: all original values)
        // Statement texts already built, by the shape of the post (changed columns, nulls).
        std::unordered_map<std::string, QString> statements;
    };
    Target& writeTarget();
    const std::vector<int>& whereCols(const Target& t) const;
    QString whereText(const Target& t, int row) const;
    void whereParams(const Target& t, int row, Params& params) const;
    void postEdit();
    void postInsert();
    void indexRemove(int row);
    void indexAdd(int row);

    Connection* conn_ = nullptr;
    CommandType type_ = CommandType::Text;
    QString tableName_;
    QStringList sql_;
    Params params_;
    DataSetState state_ = DataSetState::Inactive;

    RowStore store_;
    std::vector<char> deleted_;
    int liveRows_ = 0;
    bool identity_ = true;  // view = store order, no deleted rows
    std::vector<int> view_; // store rows in the current order
    mutable std::vector<int> posOf_;
    mutable bool posValid_ = false;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;

    QString filterText_;
    bool filtered_ = false;
    std::shared_ptr<FilterExpr> filter_;
    QString sortText_;
    std::shared_ptr<SortSpec> sort_;

    std::map<std::vector<int>, std::unique_ptr<KeyIndex>> indexes_;
    KeyIndex* lastIndex_ = nullptr; // the one used last
    QHash<QString, int> fieldIndex_;
    QString lastFields_; // the field list parsed last (locates repeat it)
    std::vector<int> lastCols_;

    // Edit buffer: while editing, a field not assigned yet reads the stored row (its buffer
    // entry stays null); while inserting, every field is in the buffer.
    QVariantList buffer_;
    std::vector<char> assigned_; // per field: 0, 1 assigned, kAssignedChanged known to differ
    static constexpr char kAssignedChanged = 2;
    QVariantList spare_; // per field: a released text, its capacity reused by copyCell
    bool modified_ = false;
    int insertPos_ = -1; // view position of the pending insert
    int savedPos_ = -1;
    QStringList primaryKey_;
    bool primaryKeyRead_ = false;
    std::optional<Target> target_; // the write target of the open rows, made on the first post
    std::vector<int> changed_;     // scratch of postEdit
    std::string shape_;            // scratch: the shape of a post, the statement cache's key
    Params postParams_;            // scratch: the values of a post

    int disabled_ = 0;
    std::thread fetcher_; // a fetch begun by BeginOpen
    std::exception_ptr fetchError_;
};

} // namespace platform::data
