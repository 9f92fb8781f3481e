/*
 * Keeps rows read through a connection in a RowStore, shows them through a view that can be
 * filtered and sorted, moves a cursor over that view and writes single-record edits back with
 * generated UPDATE, INSERT and DELETE statements. When identity_ is set, a view position is the
 * store row itself; otherwise view_ lists store rows, and deleted rows stay in the store flagged
 * in deleted_ while liveRows_ counts the rest. Edit and Insert buffer one record in buffer_ with
 * per-column assigned_ flags, and an unposted new row sits at insertPos_, with storeRowAt shifting
 * later positions past it. Post goes through writeTarget, which caches the table, writable
 * columns, key columns and statement texts by shape until forgetEdits drops them. Changes are
 * announced through signals unless DisableControls has raised disabled_.
 */
#include "platform/data/data_set.h"
#include "platform/data/data_error.h"
#include "platform/data/filter_expr.h"
#include "platform/data/sort_spec.h"
#include "platform/data/value_convert.h"
#include <QVarLengthArray>
#include <algorithm>
#include <utility>
#include <vector>
#include <numeric>

namespace platform::data {

namespace {

// Strips one matching pair of [], "" or `` from the trimmed name: "[Orders]" gives "Orders", while
// "[Orders" is returned unchanged.
QString Unquote(const QString& name)
{
    const QString t = name.trimmed();
    if (t.size() >= 2) {
        const QChar a = t.front(), b = t.back();
        if ((a == u'[' && b == u']') || (a == u'"' && b == u'"') || (a == u'`' && b == u'`'))
            return t.mid(1, t.size() - 2);
    }
    return t;
}

[[noreturn]] void NotEditing()
{
    throw DataError(QStringLiteral("Dataset not in edit or insert mode."));
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::DataSet(Connection* connection, QObject* parent) : QObject(parent) { SetConnection(connection); }

DataSet::~DataSet()
{
    abandonFetch();
    if (conn_)
        conn_->Detach(this);
}

// ---- connection and command ----

void DataSet::SetConnection(Connection* connection)
{
    // Setting the same connection again keeps the data set open.
    if (connection == conn_)
        return;
    // Closes first, so rows read through the old connection are not kept under the new one.
    Close();
    if (conn_)
        conn_->Detach(this);
    conn_ = connection;
    if (conn_)
        conn_->Attach(this);
}

void DataSet::ConnectionClosing(Connection*) { Close(); }

void DataSet::ConnectionDestroyed(Connection*)
{
    // The pointer is cleared without Detach; later calls that need the backend then throw "Missing
    // connection".
    Close();
    conn_ = nullptr;
}

void DataSet::SetTableName(const QString& name)
{
    Close();
    type_ = CommandType::Table;
    tableName_ = name.trimmed();
    sql_.clear();
    params_.clear();
}

void DataSet::ClearSql()
{
    Close();
    type_ = CommandType::Text;
    sql_.clear();
    params_.clear();
    tableName_.clear();
}

void DataSet::AddSql(const QString& line)
{
    // Switching from table mode clears the table name and parameters first; in text mode only
    // Close runs, and the line is added to the existing text.
    if (type_ != CommandType::Text)
        ClearSql();
    Close();
    sql_.append(line);
}

void DataSet::SetSql(const QStringList& lines)
{
    ClearSql();
    // ClearSql also empties params_, so parameters given before SetSql are lost.
    sql_ = lines;
}

QString DataSet::CommandText() const
{
    // Lines are joined with "\r\n" here, while Execute joins them with "\n" for the statement it
    // runs.
    return type_ == CommandType::Table ? tableName_ : sql_.join(QStringLiteral("\r\n"));
}

Backend& DataSet::backend() const
{
    if (!conn_)
        throw DataError(QStringLiteral("Missing connection or connection string."));
    return conn_->backend();
}

void DataSet::requireActive() const
{
    if (state_ == DataSetState::Inactive)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset."));
}

// ---- life ----

qint64 DataSet::Execute()
{
    Backend& be = backend();
    // Table mode runs SELECT * on the dialect-quoted table name and passes no parameters.
    const QString sql = type_ == CommandType::Table
        ? QStringLiteral("SELECT * FROM ") + be.dialect().TableReference(tableName_)
        : sql_.join(u'\n');
    if (sql.trimmed().isEmpty())
        throw DataError(QStringLiteral("Command text was not set for the command object."));
    return be.Execute(sql, type_ == CommandType::Text ? params_ : Params());
}

void DataSet::Close()
{
    abandonFetch();
    // An inactive data set only abandons its fetch, with no signals.
    if (state_ == DataSetState::Inactive)
        return;
    state_ = DataSetState::Inactive;
    store_.Clear();
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<char>().swap(deleted_);
    std::vector<int>().swap(view_);
    std::vector<int>().swap(posOf_);
    posValid_ = false;
    // identity_ with liveRows_ at 0 matches the now empty store.
    identity_ = true;
    liveRows_ = 0;
    indexes_.clear();
    lastIndex_ = nullptr;
    fieldIndex_.clear();
    lastFields_.clear();
    filter_.reset();
    sort_.reset();
    forgetEdits();
    pos_ = -1;
    eof_ = bof_ = true;
    notifyReset();
    if (!disabled_)
        emit stateChanged(state_);
}

// Drops the write target and any record being edited (opening, closing).
void DataSet::forgetEdits()
{
    target_.reset();
    buffer_.clear();
    spare_.clear();
    assigned_.clear();
    modified_ = false;
    insertPos_ = -1;
}

void DataSet::setState(DataSetState s)
{
    if (s == state_)
        return;
    state_ = s;
    if (!disabled_)
        emit stateChanged(s);
}

// ---- fields ----

QString DataSet::FieldName(int col) const
{
    // Out-of-range columns give an empty name or Unknown instead of throwing, unlike Value.
    return col >= 0 && col < FieldCount() ? store_.column(col).info.field.name : QString();
}

FieldType DataSet::FieldTypeOf(int col) const
{
    return col >= 0 && col < FieldCount() ? store_.type(col) : FieldType::Unknown;
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i)
        names << FieldName(i);
    return names;
}

int DataSet::FieldIndex(const QString& name) const
{
    // The map is keyed by trimmed lowercase names, so " Name " and "NAME" find the same column; -1
    // when absent, which includes every name after Close clears the map.
    return fieldIndex_.value(name.trimmed().toLower(), -1);
}

int DataSet::FieldIndexOrThrow(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw DataError(QStringLiteral("Field '%1' not found.").arg(name));
    return i;
}

QVariant DataSet::Value(int col) const
{
    if (col < 0 || col >= FieldCount())
        throw DataError(QStringLiteral("Field index %1 out of range.").arg(col));
    // While editing, the buffer answers, and it falls back to the stored row for columns not
    // assigned.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return bufferValue(col);
    // No current row, or the unposted new row during an insert, gives an invalid QVariant.
    const int row = pos_ >= 0 ? storeRowAt(pos_) : -1;
    return row >= 0 ? store_.valueAt(row, col) : QVariant();
}

bool DataSet::IsNull(int col) const
{
    const QVariant v = Value(col);
    // An invalid variant (no row) and a null value both count as null.
    return !v.isValid() || v.isNull();
}

QString DataSet::Text(int col) const
{
    if (col < 0 || col >= FieldCount())
        throw DataError(QStringLiteral("Field index %1 out of range.").arg(col));
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return DisplayVariant(store_.type(col), bufferValue(col));
    const int row = pos_ >= 0 ? storeRowAt(pos_) : -1;
    return row >= 0 ? store_.displayAt(row, col) : QString();
}

void DataSet::checkAssignable(int col) const
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        NotEditing();
    if (col < 0 || col >= FieldCount())
        throw DataError(QStringLiteral("Field index %1 out of range.").arg(col));
}

// The value in the field's storage form (moved when it has it already); throws when it
// does not convert.
QVariant DataSet::storageValue(int col, QVariant&& value) const
{
    const FieldType type = store_.type(col);
    // A non-null value already in storage form is moved through unconverted; null values and every
    // other form go through ConvertToFieldType.
    if (HasStorageForm(type, value.typeId()) && !value.isNull())
        return std::move(value);
    return ConvertToFieldType(type, value, FieldName(col));
}

void DataSet::SetValue(int col, const QVariant& value)
{
    SetValue(col, QVariant(value));
}

void DataSet::SetValue(int col, QVariant&& value)
{
    checkAssignable(col);
    // The conversion runs before any state changes, so a throw leaves buffer_, assigned_ and
    // modified_ untouched.
    buffer_[col] = storageValue(col, std::move(value));
    assigned_[size_t(col)] = 1;
    modified_ = true;
    if (!disabled_)
        emit rowChanged(pos_);
}

bool DataSet::SetValueIfChanged(int col, QVariant value)
{
    checkAssignable(col);
    QVariant converted = storageValue(col, std::move(value));
    // Compared with the stored row, a difference is known for the post; compared with an
    // earlier assignment, it is not.
    const bool wasAssigned = assigned_[size_t(col)] != 0;
    bool same;
    if (wasAssigned) {
        const QVariant& current = buffer_[col];
        // Nulls compare only by nullness, so two nulls are the same; otherwise the converted
        // values compare with ==.
        same = IsNullConverted(current) || IsNullConverted(converted)
            ? IsNullConverted(current) == IsNullConverted(converted)
            : current == converted;
    } else {
        // Insert marks every column assigned, so this branch only runs in Edit, where pos_ names a
        // stored row.
        same = store_.CellEquals(storeRowAt(pos_), col, converted);
    }
    if (same)
        return false;
    buffer_[col] = std::move(converted);
    // kAssignedChanged lets postEdit include the column without comparing it with the stored cell
    // again; a column assigned earlier keeps 1 and is compared at post time.
    assigned_[size_t(col)] = wasAssigned ? 1 : kAssignedChanged;
    modified_ = true;
    if (!disabled_)
        emit rowChanged(pos_);
    return true;
}

// ---- view and cursor ----

void DataSet::rebuildView()
{
    // A filter applies only when filtering is on and the parsed expression is non-empty.
    const bool hasFilter = filtered_ && filter_ && !filter_->IsEmpty();
    const bool hasSort = sort_ && !sort_->IsEmpty();
    posValid_ = false;
    view_.clear();
    // Without filter, sort or deleted rows, the view equals the store, so view_ is freed and
    // positions are store rows.
    if (!hasFilter && !hasSort && liveRows_ == store_.RowCount()) {
        identity_ = true;
        view_.shrink_to_fit();
        return;
    }
    identity_ = false;
    const int n = store_.RowCount();
    // The reservation is a guess: a quarter of the rows plus 16 with a filter, otherwise every
    // live row.
    view_.reserve(size_t(hasFilter ? n / 4 + 16 : liveRows_));
    // One View is moved with setRow for every row instead of building one per row.
    RowStore::View v(&store_, 0);
    for (int r = 0; r < n; ++r) {
        if (deleted_[size_t(r)])
            continue;
        if (hasFilter) {
            v.setRow(r);
            if (!filter_->Matches(v))
                continue;
        }
        view_.push_back(r);
    }
    if (hasSort) {
        // Most pairs are ordered by the first key's 64-bit prefix without reading the rows.
        const SortSpec& s = *sort_;
        std::vector<std::pair<quint64, int>> keyed;
        keyed.reserve(view_.size());
        RowStore::View kv(&store_, 0);
        for (int r : view_) {
            kv.setRow(r);
            keyed.emplace_back(s.PrefixKey(kv), r);
        }
        RowStore::View va(&store_, 0), vb(&store_, 0);
        // stable_sort keeps rows with equal keys in their store order; the full Compare runs only
        // when two prefixes tie.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
            if (x.first != y.first)
                return x.first < y.first;
            va.setRow(x.second);
            vb.setRow(y.second);
            return s.Compare(va, vb) < 0;
        });
        // keyed has exactly view_'s size, so view_ is overwritten in place.
        for (size_t i = 0; i < keyed.size(); ++i)
            view_[i] = keyed[i].second;
    }
}

void DataSet::materialize()
{
    // Only needed in identity mode, where no row is deleted, so liveRows_ equals the store's row
    // count; liveRows_ 3 gives view_ {0, 1, 2}, which later inserts and erases can edit.
    if (!identity_)
        return;
    view_.resize(size_t(liveRows_));
    std::iota(view_.begin(), view_.end(), 0);
    identity_ = false;
}

int DataSet::storeRowAt(int pos) const
{
    // The unposted new row has no store row, and positions after it shift down: with insertPos_ 2,
    // position 2 gives -1 and position 3 reads view index 2.
    if (state_ == DataSetState::Insert && insertPos_ >= 0) {
        if (pos == insertPos_)
            return -1;
        if (pos > insertPos_)
            --pos;
    }
    if (pos < 0 || pos >= viewCount())
        return -1;
    return identity_ ? pos : view_[size_t(pos)];
}

int DataSet::RecordCount() const { return Active() ? viewCount() : 0; }

int DataSet::RecNo() const
{
    if (!Active() || pos_ < 0)
        return 0;
    return pos_ + 1;
}

int DataSet::DisplayRowCount() const
{
    if (!Active())
        return 0;
    // Counts the unposted new row too, which RecordCount leaves out.
    return viewCount() + (state_ == DataSetState::Insert ? 1 : 0);
}

int DataSet::CurrentPosition() const { return Active() ? pos_ : -1; }

QVariant DataSet::ValueAt(int position, int col) const
{
    // The current row while editing shows buffered values, so controls see edits before they are
    // posted.
    if (position == pos_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        return col >= 0 && col < FieldCount() ? bufferValue(col) : QVariant();
    const int row = storeRowAt(position);
    return row >= 0 && col >= 0 && col < FieldCount() ? store_.valueAt(row, col) : QVariant();
}

QString DataSet::TextAt(int position, int col) const
{
    if (col < 0 || col >= FieldCount())
        return {};
    if (position == pos_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        return DisplayVariant(store_.type(col), bufferValue(col));
    const int row = storeRowAt(position);
    return row >= 0 ? store_.displayAt(row, col) : QString();
}

void DataSet::notifyReset()
{
    if (!disabled_) {
        emit dataReset();
        emit cursorMoved(pos_);
    }
}

void DataSet::notifyCursor()
{
    if (!disabled_)
        emit cursorMoved(pos_);
}

void DataSet::checkBrowseMode()
{
    // Moving away from an edited record posts it when modified and cancels it otherwise; a
    // throwing Post stops the move and leaves the record in edit state.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void DataSet::positionAt(int pos)
{
    pos_ = pos;
    eof_ = bof_ = false;
}

void DataSet::First()
{
    requireActive();
    checkBrowseMode();
    pos_ = viewCount() > 0 ? 0 : -1;
    // bof_ is set even when rows exist; eof_ only when the view is empty.
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyCursor();
}

void DataSet::Last()
{
    requireActive();
    checkBrowseMode();
    pos_ = viewCount() - 1;
    eof_ = true;
    bof_ = viewCount() == 0;
    notifyCursor();
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

void DataSet::MoveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    const int n = viewCount();
    if (n == 0) {
        pos_ = -1;
        eof_ = bof_ = true;
        notifyCursor();
        return;
    }
    // A zero move emits nothing, but a pending edit has already been posted or cancelled.
    if (distance == 0)
        return;
    // The 64-bit sum cannot overflow; targets outside the view clamp to an end: with 5 rows at
    // position 3, MoveBy(10) lands on 4 with eof_ set.
    const qint64 target = qint64(pos_) + distance;
    if (target >= n) {
        pos_ = n - 1;
        eof_ = true;
        bof_ = false;
    } else if (target < 0) {
        pos_ = 0;
        bof_ = true;
        eof_ = false;
    } else {
        positionAt(int(target));
    }
    notifyCursor();
}

void DataSet::SetRecNo(int recNo) { MoveTo(recNo - 1); }

void DataSet::MoveTo(int position)
{
    requireActive();
    // Moving to the current record keeps it in edit or insert state.
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && position == pos_)
        return;
    const bool wasInsert = state_ == DataSetState::Insert;
    const int oldInsertPos = insertPos_;
    const bool posting = modified_;
    checkBrowseMode();
    // With an unchanged insert at 2, MoveTo(4) becomes 3, because cancelling removes the new row;
    // a posted row stays in the view, so positions hold.
    if (wasInsert && !posting && position > oldInsertPos)
        --position; // the cancelled new row is gone
    const int n = viewCount();
    if (n == 0) {
        pos_ = -1;
        eof_ = bof_ = true;
    } else {
        positionAt(std::clamp(position, 0, n - 1));
    }
    notifyCursor();
}

// ---- filter and sort ----

void DataSet::SetFilter(const QString& text)
{
    if (Active() && filtered_) {
        // Parsing comes before checkBrowseMode and any assignment, so a bad filter throws with the
        // old filter and pending edits untouched.
        auto f = std::make_shared<FilterExpr>(FilterExpr::Parse(text, store_.Fields()));
        checkBrowseMode();
        filterText_ = text;
        filter_ = std::move(f);
        rebuildView();
        pos_ = viewCount() > 0 ? 0 : -1;
        bof_ = true;
        eof_ = viewCount() == 0;
        notifyReset();
        return;
    }
    // Inactive or not filtered: only the text is kept, and SetFiltered(true) parses it later.
    filterText_ = text;
    filter_.reset();
}

void DataSet::SetFiltered(bool on)
{
    if (!Active()) {
        filtered_ = on;
        return;
    }
    // Already off, or on with a parsed filter: nothing to do; on without a parsed expression, as
    // after setting it while closed, parses now.
    if (on == filtered_ && (!on || filter_))
        return;
    std::shared_ptr<FilterExpr> f;
    if (on)
        f = std::make_shared<FilterExpr>(FilterExpr::Parse(filterText_, store_.Fields()));
    checkBrowseMode();
    filtered_ = on;
    filter_ = std::move(f);
    rebuildView();
    pos_ = viewCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyReset();
}

void DataSet::SetSort(const QString& text)
{
    if (!Active()) {
        sortText_ = text;
        return;
    }
    std::shared_ptr<SortSpec> s;
    // Blank text clears the sort, and the rebuild returns to store order.
    if (!text.trimmed().isEmpty())
        s = std::make_shared<SortSpec>(SortSpec::Parse(text, store_.Fields()));
    checkBrowseMode();
    sortText_ = text;
    sort_ = std::move(s);
    rebuildView();
    pos_ = viewCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyReset();
}

// ---- editing ----

void DataSet::Edit()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Editing an empty data set starts an append instead.
    if (viewCount() == 0) {
        Append();
        return;
    }
    startBuffer(false);
    modified_ = false;
    eof_ = bof_ = false;
    setState(DataSetState::Edit);
}

void DataSet::Append()
{
    requireActive();
    checkBrowseMode();
    beginInsert(viewCount());
}

void DataSet::Insert()
{
    requireActive();
    checkBrowseMode();
    // Inserts before the current record, or at 0 when there is none (pos_ -1).
    beginInsert(std::max(pos_, 0));
}

// A new empty record at view position `at`, in insert state.
void DataSet::beginInsert(int at)
{
    // Cancel returns the cursor to this position when the new row is dropped.
    savedPos_ = pos_;
    startBuffer(true);
    modified_ = false;
    insertPos_ = at;
    pos_ = insertPos_;
    eof_ = bof_ = false;
    setState(DataSetState::Insert);
    // Controls get a display row at insertPos_ before anything is posted.
    if (!disabled_) {
        emit rowInserted(insertPos_);
        emit cursorMoved(pos_);
    }
}

void DataSet::startBuffer(bool allAssigned)
{
    const int n = FieldCount();
    // The vectors are rebuilt only when the field count changes, so entries and spare storage
    // carry over between records.
    if (buffer_.size() != n) {
        buffer_.clear();
        buffer_.resize(n);
        spare_.clear();
        spare_.resize(n);
    }
    // Insert marks every column assigned, so the buffer's nulls are the new row's values; Edit
    // marks none, so reads fall back to the stored row.
    assigned_.assign(size_t(n), allAssigned ? 1 : 0);
}

// Releases the buffered values; unassigned entries are null already. A number or a short
// text is kept aside (its storage reused by the next copy into the field).
void DataSet::dropBuffer()
{
    constexpr qsizetype kSpareChars = 1024;
    for (size_t c = 0; c < assigned_.size(); ++c)
        if (assigned_[c]) {
            QVariant& v = buffer_[qsizetype(c)];
            QVariant& spare = spare_[qsizetype(c)];
            const int id = TypeIdOf(v);
            const bool keep = id == QMetaType::LongLong || id == QMetaType::Double
                || (id == QMetaType::QString && static_cast<const QString*>(v.constData())->capacity() <= kSpareChars);
            // Each column keeps at most one spare; when it is taken, the value is simply released.
            if (keep && !spare.isValid())
                v.swap(spare); // leaves v invalid
            else
                v = QVariant();
            assigned_[c] = 0;
        }
}

QVariant DataSet::bufferValue(int col) const
{
    if (assigned_[size_t(col)])
        return buffer_[col];
    const int row = storeRowAt(pos_);
    return row >= 0 ? store_.valueAt(row, col) : QVariant();
}

void DataSet::Cancel()
{
    if (state_ == DataSetState::Edit) {
        dropBuffer();
        modified_ = false;
        setState(DataSetState::Browse);
        if (!disabled_)
            emit rowChanged(pos_);
    } else if (state_ == DataSetState::Insert) {
        const int removed = insertPos_;
        dropBuffer();
        modified_ = false;
        insertPos_ = -1;
        setState(DataSetState::Browse);
        const int n = viewCount();
        // The cursor returns to the saved position, clamped to the remaining count; eof_ and bof_
        // are set only when the view is empty.
        pos_ = n == 0 ? -1 : std::clamp(savedPos_, 0, n - 1);
        eof_ = n == 0;
        bof_ = n == 0;
        if (!disabled_) {
            emit rowRemoved(removed);
            emit cursorMoved(pos_);
        }
    }
}

DataSet::Target& DataSet::writeTarget()
{
    // Built once and reused until forgetEdits resets target_.
    if (target_)
        return *target_;
    Backend& be = backend();
    const SqlDialect& d = be.dialect();
    Target t;
    QString base;
    if (type_ == CommandType::Table) {
        base = Unquote(tableName_);
        t.table = d.TableReference(tableName_);
    } else {
        // Every column that has a base table must name the same one, ignoring case; columns from
        // Orders and Customers together throw.
        for (int c = 0; c < FieldCount(); ++c) {
            const QString& bt = store_.column(c).info.baseTable;
            if (bt.isEmpty())
                continue;
            if (base.isEmpty())
                base = bt;
            else if (base.compare(bt, Qt::CaseInsensitive) != 0)
                throw DataError(QStringLiteral("Insufficient base table information for updating or refreshing."));
        }
        if (base.isEmpty())
            throw DataError(QStringLiteral("Insufficient base table information for updating or refreshing."));
        t.table = d.QuoteIdentifier(base);
    }
    QStringList baseNames;
    for (int c = 0; c < FieldCount(); ++c) {
        const ColumnInfo& ci = store_.column(c).info;
        QString name = ci.baseColumn;
        // In table mode a column without base information uses its field name; in text mode only
        // columns with a base column name are writable, and columns of another base table are
        // skipped.
        if (name.isEmpty() && type_ == CommandType::Table && ci.baseTable.isEmpty())
            name = ci.field.name;
        if (name.isEmpty() || (!ci.baseTable.isEmpty() && ci.baseTable.compare(base, Qt::CaseInsensitive) != 0))
            continue;
        t.cols.push_back(c);
        t.names << d.QuoteIdentifier(name);
        baseNames << name;
    }
    if (t.cols.empty())
        throw DataError(QStringLiteral("Insufficient base table information for updating or refreshing."));
    // The backend is asked once; primaryKeyRead_ stays set when target_ is rebuilt.
    if (!primaryKeyRead_) {
        primaryKey_ = be.PrimaryKey(base);
        primaryKeyRead_ = true;
    }
    // Each key column must be among the writable columns; with key (id) at column 0, keyCols is
    // {0}, and a missing one empties keyCols so every writable column goes into the WHERE.
    for (const QString& k : primaryKey_) {
        int found = -1;
        for (qsizetype i = 0; i < baseNames.size(); ++i)
            if (baseNames[i].compare(k, Qt::CaseInsensitive) == 0)
                found = t.cols[size_t(i)];
        if (found < 0) {
            t.keyCols.clear(); // a key column is missing: use all original values
            break;
        }
        t.keyCols.push_back(found);
    }
    target_ = std::move(t);
    return *target_;
}

const std::vector<int>& DataSet::whereCols(const Target& t) const
{
    return t.keyCols.empty() ? t.cols : t.keyCols;
}

QString DataSet::whereText(const Target& t, int row) const
{
    const SqlDialect& d = backend().dialect();
    QStringList parts;
    int index = 0;
    for (int c : whereCols(t)) {
        const auto it = std::find(t.cols.begin(), t.cols.end(), c);
        const QString& name = t.names[it - t.cols.begin()];
        // Null cells use IS NULL instead of a parameter, and index counts only parameters,
        // matching the order in which whereParams adds non-null cells.
        if (store_.isNull(row, c))
            parts << name + QStringLiteral(" IS NULL");
        else
            parts << d.EqualsParameter(name, store_.type(c), index++);
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void DataSet::whereParams(const Target& t, int row, Params& params) const
{
    for (int c : whereCols(t))
        if (!store_.isNull(row, c))
            params << store_.valueAt(row, c);
}

namespace {

// Statement texts kept per data set; a few shapes are usual, more are not worth keeping.
constexpr size_t kMaxStatementShapes = 64;

// Without a primary key the original values must name exactly one row.
void CheckSingleRow(Backend& be, const QString& table, const QString& where, const Params& params, bool deleting)
{
    RowStore tmp;
    be.Query(QStringLiteral("SELECT COUNT(*) FROM ") + table + where, params, tmp);
    // A result that is not exactly one non-null row counts as 0, so it throws as not found.
    const qint64 n = tmp.RowCount() == 1 && !tmp.isNull(0, 0) ? tmp.intAt(0, 0) : 0;
    if (n == 0)
        throw DataError(deleting ? QStringLiteral("Row cannot be located for deletion. Some values may have been changed since it was last read.")
                                 : QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    if (n > 1)
        throw DataError(QStringLiteral("Key column information is insufficient or incorrect. Too many rows were affected by update."));
}

} // namespace

void DataSet::postEdit()
{
    const int row = storeRowAt(pos_);
    changed_.clear();
    // A column counts as changed when known to differ, or when assigned and different from the
    // stored cell; an assignment equal to the stored value is skipped, and with none changed no
    // statement runs.
    for (int c = 0; c < FieldCount(); ++c)
        if (assigned_[size_t(c)] == kAssignedChanged
            || (assigned_[size_t(c)] && !store_.CellEquals(row, c, buffer_[c])))
            changed_.push_back(c);
    if (changed_.empty())
        return;
    Target& t = writeTarget();
    // The statement's shape: the changed columns and which key cells are null.
    shape_.assign(size_t(FieldCount()) + 1, '-');
    shape_[0] = 'U';
    for (int c : changed_)
        shape_[size_t(c) + 1] = 'c';
    for (int c : whereCols(t))
        shape_ += store_.isNull(row, c) ? 'n' : 'v';
    postParams_.clear();
    for (int c : changed_) {
        // A change to a column outside the writable ones throws before anything is executed.
        if (std::find(t.cols.begin(), t.cols.end(), c) == t.cols.end())
            throw DataError(QStringLiteral("Field '%1' cannot be modified.").arg(FieldName(c)));
        postParams_ << buffer_[c];
    }
    whereParams(t, row, postParams_);
    auto it = t.statements.find(shape_);
    if (it == t.statements.end()) {
        const SqlDialect& d = backend().dialect();
        QStringList sets;
        for (size_t i = 0; i < changed_.size(); ++i) {
            const auto col = std::find(t.cols.begin(), t.cols.end(), changed_[i]);
            sets << t.names[col - t.cols.begin()] + QStringLiteral(" = ") + d.Placeholder(int(i));
        }
        // Once 64 shapes are cached, the cache is emptied wholesale.
        if (t.statements.size() >= kMaxStatementShapes)
            t.statements.clear();
        it = t.statements.emplace(shape_, QStringLiteral("UPDATE ") + t.table + QStringLiteral(" SET ")
                                              + sets.join(QStringLiteral(", ")) + whereText(t, row))
                 .first;
    }
    if (t.keyCols.empty()) {
        // The WHERE values follow the changed values in postParams_, so skipping the changed count
        // leaves only them for the row count check.
        const Params keyParams = postParams_.mid(qsizetype(changed_.size()));
        CheckSingleRow(backend(), t.table, whereText(t, row), keyParams, false);
    }
    const qint64 n = backend().Execute(it->second, postParams_);
    postParams_.clear(); // leaves the buffer's texts unshared
    if (n == 0)
        throw DataError(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    // The indexes move the row only when one of their key cells changed.
    const bool rekey = std::any_of(indexes_.begin(), indexes_.end(), [&](const auto& entry) {
        return std::find_first_of(entry.first.begin(), entry.first.end(), changed_.begin(), changed_.end()) != entry.first.end();
    });
    // The row leaves the indexes under its old key and returns under the new one.
    if (rekey)
        indexRemove(row);
    // The store changes only after the statement succeeded, so a throw leaves the stored row as
    // read.
    for (int c : changed_)
        store_.SetValue(row, c, buffer_[c]);
    if (rekey)
        indexAdd(row);
}

void DataSet::postInsert()
{
    Target& t = writeTarget();
    Backend& be = backend();
    const SqlDialect& d = be.dialect();
    // 'I' followed by one mark per writable column: 'v' when non-null, '-' when null, so null
    // columns are left out and the database fills them.
    shape_.assign(t.cols.size() + 1, '-');
    shape_[0] = 'I';
    // The buffer itself is the parameter list when it holds every column, in order.
    bool whole = t.cols.size() == size_t(buffer_.size());
    postParams_.clear();
    for (size_t i = 0; i < t.cols.size(); ++i) {
        const QVariant& v = buffer_[t.cols[i]];
        if (IsNullConverted(v)) {
            whole = false;
            continue;
        }
        // whole stays true only when every column is writable, in order and non-null: columns {0,
        // 1, 2} with a 3-entry buffer and no nulls pass buffer_ itself.
        whole = whole && t.cols[i] == int(i);
        shape_[i + 1] = 'v';
    }
    if (!whole)
        for (size_t i = 0; i < t.cols.size(); ++i)
            if (shape_[i + 1] == 'v')
                postParams_ << buffer_[t.cols[i]];
    auto it = t.statements.find(shape_);
    if (it == t.statements.end()) {
        QStringList names, marks;
        for (size_t i = 0; i < t.cols.size(); ++i)
            if (shape_[i + 1] == 'v') {
                names << t.names[qsizetype(i)];
                marks << d.Placeholder(int(marks.size()));
            }
        QString sql = QStringLiteral("INSERT INTO ") + t.table;
        // With no values, MySQL needs "() VALUES ()" and the other dialects use DEFAULT VALUES.
        if (names.isEmpty())
            sql += d.kind() == SqlDialect::Kind::MySql ? QStringLiteral(" () VALUES ()") : QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + marks.join(QStringLiteral(", ")) + u')';
        if (t.statements.size() >= kMaxStatementShapes)
            t.statements.clear();
        it = t.statements.emplace(shape_, sql).first;
    }
    if (be.Execute(it->second, whole ? buffer_ : postParams_) == 0)
        throw DataError(QStringLiteral("The row was not inserted."));
    const qsizetype given = whole ? buffer_.size() : postParams_.size();
    postParams_.clear(); // leaves the buffer's texts unshared

    // Read the row back, so that values the database gave (keys, defaults) show; when every
    // column was given a value there is nothing the database could have filled in.
    QVariantList values = buffer_;
    QStringList where;
    Params backParams;
    if (given == qsizetype(t.cols.size())) {
        // every column given
    } else if (!t.keyCols.empty()) {
        bool complete = true;
        for (int c : t.keyCols) {
            QVariant v = values[c];
            // A single-column key left null takes the backend's last insert id; a null in a
            // multi-column key abandons the read-back.
            if ((!v.isValid() || v.isNull()) && t.keyCols.size() == 1)
                v = be.LastInsertId();
            if (!v.isValid() || v.isNull()) {
                complete = false;
                break;
            }
            const auto it = std::find(t.cols.begin(), t.cols.end(), c);
            where << d.EqualsParameter(t.names[it - t.cols.begin()], store_.type(c), int(backParams.size()));
            backParams << v;
        }
        if (!complete)
            where.clear();
    } else if (d.kind() == SqlDialect::Kind::SQLite) {
        where << QStringLiteral("rowid = ?");
        backParams << be.LastInsertId();
    }
    if (!where.isEmpty()) {
        try {
            RowStore tmp;
            be.Query(QStringLiteral("SELECT ") + t.names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.table
                         + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                     backParams, tmp);
            if (tmp.RowCount() == 1)
                for (size_t i = 0; i < t.cols.size(); ++i) {
                    QVariant v;
                    // Values that fail to convert keep what the buffer held.
                    if (TryConvertToFieldType(store_.type(t.cols[i]), tmp.valueAt(0, int(i)), v))
                        values[t.cols[i]] = v;
                }
        } catch (const DataError&) {
            // The row is written; it shows as posted.
        }
    }

    const int at = insertPos_;
    // Identity survives only an append at its end, where the new store row equals its view
    // position.
    const bool keepIdentity = identity_ && at == liveRows_;
    if (!keepIdentity)
        materialize();
    const int row = store_.AppendRow(values);
    deleted_.push_back(0);
    ++liveRows_;
    if (!keepIdentity) {
        view_.insert(view_.begin() + std::clamp(at, 0, int(view_.size())), row);
        // After an append at the end, posOf_ is extended for the new row; any other position
        // invalidates it.
        if (at == int(view_.size()) - 1 && posValid_) {
            posOf_.resize(size_t(store_.RowCount()), -1);
            posOf_[size_t(row)] = at;
        } else {
            posValid_ = false;
        }
    }
    indexAdd(row);
}

void DataSet::Post()
{
    if (state_ == DataSetState::Edit) {
        postEdit(); // throws: the record stays in edit state
        dropBuffer();
        modified_ = false;
        setState(DataSetState::Browse);
        if (!disabled_)
            emit rowChanged(pos_);
    } else if (state_ == DataSetState::Insert) {
        // A throw leaves the record in insert state with its buffer.
        postInsert();
        dropBuffer();
        modified_ = false;
        // The posted row takes the position the new row held.
        pos_ = insertPos_;
        insertPos_ = -1;
        setState(DataSetState::Browse);
        if (!disabled_) {
            emit rowChanged(pos_);
            emit cursorMoved(pos_);
        }
    } else {
        NotEditing();
    }
}

void DataSet::Delete()
{
    requireActive();
    // Deleting the unposted new row just cancels it.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    // Unposted edits are discarded, not posted, before the delete.
    if (state_ == DataSetState::Edit)
        Cancel();
    if (viewCount() == 0)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset."));
    const int row = storeRowAt(pos_);
    const Target& t = writeTarget();
    const QString where = whereText(t, row);
    Params params;
    whereParams(t, row, params);
    if (t.keyCols.empty())
        CheckSingleRow(backend(), t.table, where, params, true);
    if (backend().Execute(QStringLiteral("DELETE FROM ") + t.table + where, params) == 0)
        throw DataError(QStringLiteral("Row cannot be located for deletion. Some values may have been changed since it was last read."));
    materialize(); // while the count still includes the row
    indexRemove(row);
    // The row stays in the store, flagged, so other rows keep their store indexes.
    deleted_[size_t(row)] = 1;
    --liveRows_;
    const int removed = pos_;
    // Not in insert state here, so pos_ indexes view_ directly.
    view_.erase(view_.begin() + removed);
    posValid_ = false;
    const int n = viewCount();
    if (n == 0) {
        pos_ = -1;
        eof_ = bof_ = true;
    } else {
        // The cursor stays put, now on the following row, or on the last one when the last was
        // deleted.
        pos_ = std::min(removed, n - 1);
        eof_ = bof_ = false;
    }
    if (!disabled_) {
        emit rowRemoved(removed);
        emit cursorMoved(pos_);
    }
}

// ---- bound controls ----

void DataSet::DisableControls() { ++disabled_; }

void DataSet::EnableControls()
{
    // Calls nest: only the one bringing the count back to zero emits a full refresh, and extra
    // calls at zero do nothing.
    if (disabled_ > 0 && --disabled_ == 0) {
        emit dataReset();
        emit stateChanged(state_);
        emit cursorMoved(pos_);
    }
}

} // namespace platform::data
