/*
 * Runs a parameterised query through a PgConnection operation, keeps its rows in a RowSet and
 * moves a current row over them, and saves edits of one row with an UPDATE on the key fields. Open
 * and Refresh both go runQuery, then bindColumns, which maps each field to a result column. Open
 * then installs everything at once; Refresh does the same unless key fields are set and the
 * columns are unchanged, in which case it matches new rows to old by key and announces only
 * removals, moves, insertions and changed rows. Every read goes through cell, which puts pending
 * assignments over values saved by Post over values as read. Field objects read and write the data
 * set's current row.
 */
#include "PgQuery.h"

#include "PgError.h"
#include "ValueText.h"

#include "Error.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace wik::db {

namespace {

// The data set's own errors are raised here as wik::Error; it never returns.
[[noreturn]] void fail(const QString &message) { throw wik::Error(message.toStdString()); }

// Doubles each double quote and wraps the name in quotes, so a column named a"b becomes "a""b" and
// the server reads it as one identifier, keeping its case.
QByteArray quoteIdentifier(const QString &name) {
    QByteArray q = name.toUtf8();
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

} // namespace

PgQuery::PgQuery(QObject *parent) : QObject(parent) {}

PgQuery::~PgQuery() = default;

// Rows read through one connection are never browsed or saved through another. Setting the same
// connection again leaves the data set open.
void PgQuery::setConnection(PgConnection *connection) {
    if (connection_ != connection) {
        Close();
        connection_ = connection;
    }
}

// Any new SQL closes the data set, so the rows held always belong to the current statement.
void PgQuery::setSql(const QString &sql) {
    Close();
    statement_.setSql(sql);
}

// While closed, fields_ holds only declared fields because install drops automatic ones on Close,
// so the new field lands at index declaredCount_. Automatic fields are always appended after the
// declared ones.
void PgQuery::addField(const FieldDef &def) {
    if (Active())
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.push_back(def);
    declaredCount_ = int(fields_.size());
    fieldByName_.insert(def.name.toLower(), declaredCount_ - 1);
}

void PgQuery::clearFields() {
    if (Active())
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.clear();
    declaredCount_ = 0;
    fieldByName_.clear();
}

// Names are kept in lower case, so the look-up ignores case; an unknown name gives -1.
int PgQuery::fieldIndex(const QString &name) const {
    return fieldByName_.value(name.toLower(), -1);
}

Field PgQuery::FieldByName(const QString &name) {
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Field not found : ") + name);
    return Field(this, i);
}

// Commas and semicolons both separate names, and blanks are dropped, so "id, Line ;;" gives id and
// Line. The names are resolved only when used, so they may name fields declared later.
void PgQuery::setKeyFields(const QString &names) {
    keyNames_.clear();
    QString list = names;
    list.replace(u',', u';');
    for (const QString &n : list.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            keyNames_ << n.trimmed();
}

void PgQuery::checkActive() const {
    if (!Active())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Fetch copies the rows into the RowSet, so they stay readable after the operation ends, even in
// disconnected mode.
std::unique_ptr<RowSet> PgQuery::runQuery() {
    if (!connection_)
        fail(QStringLiteral("Connection not assigned : ") + objectName());
    const std::vector<WireValue> values = statement_.wireValues();
    PgConnection::Operation op(*connection_);
    return op.fetch(statement_.serverSql(), values);
}

// Binds each declared field to the result column of the same name (case does not matter) and
// checks its type; a data set without declared fields gets one field per column.
std::vector<int> PgQuery::bindColumns(const RowSet &rows,
                                      std::vector<FieldDef> *autoFields) const {
    // With no declared fields, each column becomes an automatic field whose kind comes from its
    // type, and field i reads column i. Declared fields are bound by name, and result columns that
    // no declared field names stay unbound. The first missing or mismatched field raises, and Open
    // and Refresh call this before install, so nothing changes then.
    const int columns = rows.columnCount();
    std::vector<int> columnOf;
    if (declaredCount_ == 0) {
        for (int c = 0; c < columns; ++c) {
            FieldDef def;
            def.name = QString::fromUtf8(rows.columnName(c));
            def.kind = defaultKindFor(rows.columnType(c));
            autoFields->push_back(def);
            columnOf.push_back(c);
        }
        return columnOf;
    }
    QHash<QString, int> columnByName;
    columnByName.reserve(columns);
    for (int c = columns - 1; c >= 0; --c) // the first of equal names wins
        columnByName.insert(QString::fromUtf8(rows.columnName(c)).toLower(), c);
    columnOf.reserve(declaredCount_);
    for (int f = 0; f < declaredCount_; ++f) {
        const FieldDef &def = fields_[f];
        const int c = columnByName.value(def.name.toLower(), -1);
        if (c < 0)
            fail(QStringLiteral("Field not found : ") + def.name);
        const Oid type = rows.columnType(c);
        if (!isCompatible(def.kind, type))
            fail(QStringLiteral("Type mismatch for field : %1, expecting: %2 actual: %3")
                     .arg(def.name, QString::fromLatin1(fieldKindName(def.kind)), typeName(type)));
        columnOf.push_back(c);
    }
    return columnOf;
}

// Replaces the rows wholesale between aboutToReset and reset, and drops saved and pending values.
// A null RowSet (Close) gives no rows. The current row is clamped: current 7 with 5 rows gives row
// 4; with no rows it is -1, with eof and bof both true.
void PgQuery::install(std::unique_ptr<RowSet> rows, std::vector<int> columns,
                      std::vector<FieldDef> autoFields, int current) {
    emit aboutToReset();
    rows_ = std::move(rows);
    rowCount_ = rows_ ? rows_->rowCount() : 0;
    columnOf_ = std::move(columns);
    saved_.clear();
    pending_.clear();
    editing_ = false;
    // automatic fields live as long as the rows they describe
    if (int(fields_.size()) > declaredCount_ || !autoFields.empty()) {
        // The fields beyond declaredCount_ belong to the previous rows. The name map still points
        // at them, so it is rebuilt, backwards, so that an earlier field keeps a shared name.
        fields_.resize(declaredCount_);
        fieldByName_.clear();
        for (const FieldDef &f : autoFields)
            fields_.push_back(f);
        for (int i = int(fields_.size()) - 1; i >= 0; --i)
            fieldByName_.insert(fields_[i].name.toLower(), i);
    }
    recNo_ = rowCount_ > 0 ? std::clamp(current, 0, rowCount_ - 1) : -1;
    eof_ = bof_ = rowCount_ == 0;
    emit reset();
    emit currentRowChanged(recNo_);
    emit stateChanged(State());
}

// A failure in runQuery or bindColumns raises before install, so the data set stays closed.
void PgQuery::Open() {
    if (Active())
        return;
    std::unique_ptr<RowSet> rows = runQuery();
    std::vector<FieldDef> autoFields;
    std::vector<int> columns = bindColumns(*rows, &autoFields);
    install(std::move(rows), std::move(columns), std::move(autoFields), 0);
}

void PgQuery::Close() {
    if (!Active())
        return;
    install(nullptr, {}, {}, -1);
}

// Raises if a key name matches no field. An empty list means no key fields: Refresh then
// reinstalls everything, and Post refuses to save.
std::vector<int> PgQuery::keyFieldIndexes() const {
    std::vector<int> keys;
    for (const QString &name : keyNames_) {
        const int i = fieldIndex(name);
        if (i < 0)
            fail(QStringLiteral("Field not found : ") + name);
        keys.push_back(i);
    }
    return keys;
}

// The key texts are copied because Refresh replaces the rows they point into. Reading without
// pending values gives the key as read or last saved; NULL gives std::nullopt.
std::vector<std::optional<QByteArray>> PgQuery::rowKey(int row, const std::vector<int> &keys) const {
    std::vector<std::optional<QByteArray>> key;
    for (int f : keys) {
        const Cell c = cell(row, f, false);
        key.push_back(c.null ? std::nullopt : std::optional<QByteArray>(QByteArray(c.data, c.length)));
    }
    return key;
}

// checkBrowseMode posts an edit in progress first, so the edit is saved, or its failure raised,
// before anything is re-read. The current row's key is remembered so that the same row can be
// found among the new rows.
void PgQuery::Refresh() {
    checkActive();
    checkBrowseMode();
    const std::vector<int> keys = keyFieldIndexes();
    std::vector<std::optional<QByteArray>> currentKey;
    if (!keys.empty() && recNo_ >= 0)
        currentKey = rowKey(recNo_, keys);

    std::unique_ptr<RowSet> rows = runQuery();
    std::vector<FieldDef> autoFields;
    std::vector<int> columns = bindColumns(*rows, &autoFields);

    // Without key fields, or when no new row has the remembered key, row 0 becomes current.
    int current = 0;
    if (!currentKey.empty()) {
        // One pass over the new rows, comparing the key texts where they are kept.
        const RowSet &r = *rows;
        // Key columns are found by result column name, the first one of a name winning as in
        // bindColumns. A key with no such column gets -1 and then matches no row.
        std::vector<int> keyColumns;
        for (const QString &name : keyNames_) {
            int col = -1;
            for (int c = 0; c < r.columnCount() && col < 0; ++c)
                if (QString::fromUtf8(r.columnName(c)).compare(name, Qt::CaseInsensitive) == 0)
                    col = c;
            keyColumns.push_back(col);
        }
        for (int row = 0; row < r.rowCount(); ++row) {
            bool same = true;
            for (std::size_t k = 0; k < keyColumns.size() && same; ++k) {
                const int c = keyColumns[k];
                const std::optional<QByteArray> &want = currentKey[k];
                if (c < 0 || !want || r.isNull(row, c))
                    same = false; // a NULL key identifies nothing
                else
                    same = r.length(row, c) == want->size() &&
                           std::memcmp(r.value(row, c), want->constData(), want->size()) == 0;
            }
            if (same) {
                current = row;
                break;
            }
        }
    }
    // Rows can be compared field by field only when each field still reads the same column and the
    // automatic fields are unchanged; otherwise everything is reset.
    if (keys.empty() || !sameColumns(columns, autoFields)) {
        install(std::move(rows), std::move(columns), std::move(autoFields), current);
        return;
    }
    std::vector<int> oldOfNew = matchByKey(*rows, keys);
    applyDifference(std::move(rows), std::move(oldOfNew), current);
}

// Declared fields are the same objects on both sides, so only their column indexes are compared.
// Automatic fields must also keep their names and kinds.
bool PgQuery::sameColumns(const std::vector<int> &columns, const std::vector<FieldDef> &autoFields) const {
    if (columns != columnOf_ || int(fields_.size()) != declaredCount_ + int(autoFields.size()))
        return false;
    for (std::size_t i = 0; i < autoFields.size(); ++i) {
        const FieldDef &now = fields_[std::size_t(declaredCount_) + i];
        if (now.name != autoFields[i].name || now.kind != autoFields[i].kind)
            return false;
    }
    return true;
}

// For each new row, the old row of the same key (each old row taken once, in order); -1 for a
// row whose key was not listed before or is NULL.
std::vector<int> PgQuery::matchByKey(const RowSet &rows, const std::vector<int> &keys) const {
    // Keys are compared as last saved, not as first read, because cell is used without pending
    // values.
    const int newCount = rows.rowCount();
    std::vector<int> oldOfNew(std::size_t(newCount), -1);
    // Mostly a re-read lists the same keys in the same order (an import or a save changes a
    // row's values, not its place): then each row is its old self and no key needs hashing.
    if (newCount == rowCount_) {
        bool samePlaces = true;
        for (int n = 0; n < newCount && samePlaces; ++n) {
            bool null = false;
            for (int f : keys) {
                const Cell was = cell(n, f, false);
                const int c = columnOf_[f];
                if (was.null != rows.isNull(n, c) ||
                    (!was.null && (was.length != rows.length(n, c) ||
                                   std::memcmp(was.data, rows.value(n, c), std::size_t(was.length)) != 0))) {
                    samePlaces = false;
                    break;
                }
                null = null || was.null;
            }
            oldOfNew[std::size_t(n)] = null ? -1 : n; // a NULL key identifies nothing
        }
        if (samePlaces)
            return oldOfNew;
        // A mismatch partway through leaves earlier entries set, so they are cleared before the
        // general matching.
        std::fill(oldOfNew.begin(), oldOfNew.end(), -1);
    }
    // A key of several fields is matched by its texts joined, each after its length.
    std::vector<std::string> joinedOld;
    // joinedOld is sized before any view of it is taken, so its strings never move while firstOf
    // refers to them.
    if (keys.size() > 1)
        joinedOld.resize(std::size_t(rowCount_));
    // The length before each part keeps splits apart: ("ab","c") becomes "2:ab1:c" and ("a","bc")
    // becomes "1:a2:bc". data may be null, so an empty text is passed to append instead.
    const auto join = [](std::string &out, const char *data, int length) {
        out += std::to_string(length);
        out += ':';
        out.append(data ? data : "", std::size_t(length));
    };
    // firstOf maps a key to its earliest unused old row, and nextSame links each old row to the
    // next one with the same key. Walking backwards builds each chain in ascending order.
    std::unordered_map<std::string_view, int> firstOf;
    firstOf.reserve(std::size_t(rowCount_));
    std::vector<int> nextSame(std::size_t(rowCount_), -1);
    for (int r = rowCount_ - 1; r >= 0; --r) {
        std::string_view key;
        bool null = false;
        if (keys.size() == 1) {
            const Cell c = cell(r, keys[0], false);
            null = c.null;
            key = std::string_view(c.data ? c.data : "", std::size_t(c.length));
        } else {
            std::string &joined = joinedOld[std::size_t(r)];
            for (int f : keys) {
                const Cell c = cell(r, f, false);
                null = null || c.null;
                join(joined, c.data, c.length);
            }
            key = joined;
        }
        if (null)
            continue; // a NULL key identifies nothing
        // A key already present means r precedes the current head, so r becomes the head and links
        // to it.
        const auto [it, inserted] = firstOf.try_emplace(key, r);
        if (!inserted) {
            nextSame[std::size_t(r)] = it->second;
            it->second = r;
        }
    }
    std::string joined;
    for (int n = 0; n < newCount; ++n) {
        std::string_view key;
        bool null = false;
        if (keys.size() == 1) {
            const int c = columnOf_[keys[0]];
            null = rows.isNull(n, c);
            key = std::string_view(rows.value(n, c), std::size_t(rows.length(n, c)));
        } else {
            joined.clear();
            for (int f : keys) {
                const int c = columnOf_[f];
                null = null || rows.isNull(n, c);
                join(joined, rows.value(n, c), rows.length(n, c));
            }
            key = joined;
        }
        if (null)
            continue;
        const auto it = firstOf.find(key);
        // A negative head means every old row with this key has been taken. For example, old rows
        // 2 and 5 and new rows 1, 3 and 4 all have key "a": 1 gets 2, 3 gets 5, and 4 gets -1.
        if (it == firstOf.end() || it->second < 0)
            continue;
        oldOfNew[std::size_t(n)] = it->second;
        it->second = nextSame[std::size_t(it->second)];
    }
    return oldOfNew;
}

// Whether any field of a listed row reads otherwise in the new rows (saved values count as read).
bool PgQuery::rowDiffers(int oldRow, const RowSet &rows, int newRow) const {
    // A row nothing was saved in reads straight from its rows, without a look-up per field.
    const bool asRead = saved_.find(oldRow) == saved_.end();
    for (int f = 0; f < int(fields_.size()); ++f) {
        const int c = columnOf_[f];
        Cell was;
        if (!asRead)
            was = cell(oldRow, f, false);
        else if (!rows_->isNull(oldRow, c))
            was = {rows_->value(oldRow, c), rows_->length(oldRow, c), false};
        if (was.null != rows.isNull(newRow, c))
            return true;
        if (!was.null && (was.length != rows.length(newRow, c) ||
                          std::memcmp(was.data, rows.value(newRow, c), std::size_t(was.length)) != 0))
            return true;
    }
    return false;
}

namespace {
// Hands the steps of a difference to the data set's signals, keeping its row count in step.
class StepSignals : public RowDifference::Steps {
public:
    // rowCount_ refers to the data set's own count. It is updated after each removal and
    // insertion, so cell's bounds match the row numbers that listeners see between steps.
    StepSignals(PgQuery *q, const RowDifference &d, int &rowCount) : q_(q), d_(d), rowCount_(rowCount) {}
    void beginRemove(int first, int last) override { emit q_->rowsAboutToBeRemoved(first, last); }
    void endRemove() override {
        rowCount_ = d_.rowCount();
        emit q_->rowsRemoved();
    }
    void beginMove(int first, int last, int destination) override {
        emit q_->rowsAboutToBeMoved(first, last, destination);
    }
    void endMove() override { emit q_->rowsMoved(); }
    void beginInsert(int first, int last) override { emit q_->rowsAboutToBeInserted(first, last); }
    void endInsert() override {
        rowCount_ = d_.rowCount();
        emit q_->rowsInserted();
    }
    void beginReorder() override { emit q_->rowsAboutToBeReordered(); }
    void endReorder(const std::vector<int> &from) override { emit q_->rowsReordered(from); }

private:
    PgQuery *q_;
    const RowDifference &d_;
    int &rowCount_;
};
} // namespace

// The changed flags are computed first, while rows_ and saved_ still hold the old values that
// rowDiffers reads.
void PgQuery::applyDifference(std::unique_ptr<RowSet> rows, std::vector<int> oldOfNew, int current) {
    const int newCount = rows->rowCount();
    std::vector<char> changed(std::size_t(newCount), 0);
    for (int n = 0; n < newCount; ++n)
        if (const int o = oldOfNew[std::size_t(n)]; o >= 0)
            changed[std::size_t(n)] = rowDiffers(o, *rows, n);

    // The old rows and saved values stay alive in oldRows_ and oldSaved_ while the steps run.
    // Through applying_, cell reads each intermediate row from either the new or the old rows.
    // Saved values are dropped, since the new rows carry what the server now returns.
    RowDifference difference(rowCount_, std::move(oldOfNew));
    oldRows_ = std::move(rows_);
    oldSaved_ = std::move(saved_);
    saved_.clear();
    rows_ = std::move(rows);
    recNo_ = -1; // no current row while the rows change
    if (!difference.unchanged()) {
        applying_ = &difference;
        StepSignals steps(this, difference, rowCount_);
        difference.apply(steps);
        applying_ = nullptr;
    }
    oldRows_.reset();
    oldSaved_.clear();
    // Set here too, because an unchanged difference sends no steps.
    rowCount_ = newCount;
    // Changed rows are reported by their new positions, after all moves, in runs: flags 0,1,1,0,1
    // give rowsChanged(1,2) and rowsChanged(4,4).
    for (int n = 0; n < newCount; ++n) {
        if (!changed[std::size_t(n)])
            continue;
        const int first = n;
        while (n + 1 < newCount && changed[std::size_t(n + 1)])
            ++n;
        emit rowsChanged(first, n);
    }
    recNo_ = rowCount_ > 0 ? std::clamp(current, 0, rowCount_ - 1) : -1;
    eof_ = bof_ = rowCount_ == 0;
    emit currentRowChanged(recNo_);
    emit stateChanged(State());
}

// Only a change of row index is signalled; changes to eof or bof alone are silent.
void PgQuery::moveTo(int row, bool eof, bool bof) {
    const int old = recNo_;
    recNo_ = row;
    eof_ = eof;
    bof_ = bof;
    if (old != recNo_)
        emit currentRowChanged(recNo_);
}

// Out-of-range rows are clamped, so row 10 of 3 rows goes to row 2. With no rows nothing happens,
// not even a pending post.
void PgQuery::setRecNo(int row) {
    if (rowCount_ == 0)
        return;
    checkBrowseMode();
    const int r = std::clamp(row, 0, rowCount_ - 1);
    moveTo(r, false, false);
}

// With no rows, the current row is -1 and both eof and bof are set.
void PgQuery::First() {
    checkBrowseMode();
    moveTo(rowCount_ > 0 ? 0 : -1, rowCount_ == 0, true);
}

// With no rows this gives -1 with both flags set, the same as First.
void PgQuery::Last() {
    checkBrowseMode();
    moveTo(rowCount_ - 1, true, rowCount_ == 0);
}

// On the last row, only eof is set; the row stays and no signal is sent.
void PgQuery::Next() {
    checkBrowseMode();
    if (recNo_ + 1 < rowCount_)
        moveTo(recNo_ + 1, false, false);
    else
        eof_ = true;
}

// On the first row, only bof is set; the row stays and no signal is sent.
void PgQuery::Prior() {
    checkBrowseMode();
    if (recNo_ > 0)
        moveTo(recNo_ - 1, false, false);
    else
        bof_ = true;
}

DataSetState PgQuery::State() const {
    if (!Active())
        return DataSetState::Inactive;
    return editing_ ? DataSetState::Edit : DataSetState::Browse;
}

// Moving or refreshing while editing saves the edit. Post raises before it leaves edit mode, so a
// failed save keeps the data set in edit mode with its assignments.
void PgQuery::checkBrowseMode() {
    if (editing_)
        Post();
}

// Editing needs a current row and starts with no assignments.
void PgQuery::Edit() {
    checkActive();
    if (editing_)
        return;
    if (readOnly_)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    if (recNo_ < 0)
        fail(QStringLiteral("No current record : ") + objectName());
    editing_ = true;
    pending_.clear();
    emit stateChanged(State());
}

// rowChanged lets views redraw the row without the discarded values.
void PgQuery::Cancel() {
    if (!editing_)
        return;
    editing_ = false;
    pending_.clear();
    emit rowChanged(recNo_);
    emit stateChanged(State());
}

int PgQuery::requireField(int field) const {
    if (field < 0 || field >= int(fields_.size()))
        fail(QStringLiteral("Field not found : %1").arg(field));
    return field;
}

// requireField runs first so that fields_[field] below is in range.
void PgQuery::checkAssignable(int field) const {
    requireField(field);
    const FieldDef &def = fields_[field];
    if (!editing_)
        fail(QStringLiteral("Dataset not in edit mode : ") + def.name);
    if (def.readOnly)
        fail(QStringLiteral("Field cannot be modified : ") + def.name);
}

// Each field has one pending entry; a later assignment replaces the value but keeps the field's
// place, and that order becomes the order of the SET columns.
void PgQuery::assign(int field, std::optional<QByteArray> text) {
    checkAssignable(field);
    for (Assigned &a : pending_)
        if (a.field == field) {
            a.text = std::move(text);
            return;
        }
    pending_.push_back({field, std::move(text)});
}

// Without assignments this only leaves edit mode, with no server call. The statement uses result
// column names and types, for example UPDATE t SET "a" = $1, "b" = $2 WHERE "id" = $3. The table
// name goes in as written.
void PgQuery::Post() {
    checkActive();
    if (!editing_)
        fail(QStringLiteral("Dataset not in edit mode : ") + objectName());
    if (pending_.empty()) {
        editing_ = false;
        emit stateChanged(State());
        return;
    }
    if (updateTable_.isEmpty())
        fail(QStringLiteral("No update table : ") + objectName());
    const std::vector<int> keys = keyFieldIndexes();
    if (keys.empty())
        fail(QStringLiteral("No key fields : ") + objectName());

    // The row's key as read (or as last saved), not as just assigned.
    const std::vector<std::optional<QByteArray>> key = rowKey(recNo_, keys);

    // Used only in error texts, for example id=42 line=NULL.
    auto keyText = [&]() {
        QStringList parts;
        for (std::size_t k = 0; k < keys.size(); ++k)
            parts << fields_[keys[k]].name + u'=' +
                         (key[k] ? valuetext::toDisplay(fields_[keys[k]].kind, key[k]->constData(),
                                                        int(key[k]->size()))
                                 : QStringLiteral("NULL"));
        return parts.join(u' ');
    };
    for (const auto &k : key)
        if (!k) // a row whose key is NULL cannot be found in the table
            fail(QStringLiteral("Record not found : ") + updateTable_ + u' ' + keyText());

    // Only the assigned columns; each value is a parameter of the column's own type.
    QByteArray sql = "UPDATE " + updateTable_.toUtf8() + " SET ";
    std::vector<WireValue> values;
    const RowSet &r = *rows_;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const int c = columnOf_[pending_[i].field];
        if (i > 0)
            sql += ", ";
        sql += quoteIdentifier(QString::fromUtf8(r.columnName(c))) + " = $" +
               QByteArray::number(int(values.size()) + 1);
        values.push_back({pending_[i].text, r.columnType(c)});
    }
    sql += " WHERE ";
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k > 0)
            sql += " AND ";
        const int c = columnOf_[keys[k]];
        sql += quoteIdentifier(QString::fromUtf8(r.columnName(c))) + " = $" +
               QByteArray::number(int(values.size()) + 1);
        values.push_back({key[k], r.columnType(c)});
    }

    if (!connection_)
        fail(QStringLiteral("Connection not assigned : ") + objectName());
    // Closing the scope ends the operation, closing the connection in disconnected mode; the
    // result handle keeps the result readable afterwards.
    PgResultHandle done;
    {
        PgConnection::Operation op(*connection_);
        done = op.exec(sql, values);
    }
    // A row deleted meanwhile updates nothing: that is a failure, never a success.
    if (std::strcmp(PQcmdTuples(done.get()), "0") == 0)
        fail(QStringLiteral("Record not found : ") + updateTable_ + u' ' + keyText());

    // Saved values override the row's read values by field until the next install or Refresh.
    // Assigning a key field therefore changes the key used by the next Post.
    std::vector<Assigned> &saved = saved_[recNo_];
    for (Assigned &a : pending_) {
        auto it = std::find_if(saved.begin(), saved.end(), [&](const Assigned &s) { return s.field == a.field; });
        if (it != saved.end())
            it->text = std::move(a.text);
        else
            saved.push_back(std::move(a));
    }
    pending_.clear();
    editing_ = false;
    emit rowChanged(recNo_);
    emit stateChanged(State());
}

// Out-of-range requests read as NULL. While a difference is applied, pending values are ignored
// and each row comes from the new or the old rows with their own saved values; otherwise pending
// values of the current row come first.
PgQuery::Cell PgQuery::cell(int row, int field, bool withPending) const {
    if (!rows_ || row < 0 || row >= rowCount_ || field < 0 || field >= int(fields_.size()))
        return {};
    if (applying_) {
        if (applying_->isNewRow(row))
            return storedCell(*rows_, saved_, applying_->newRow(row), field);
        return storedCell(*oldRows_, oldSaved_, applying_->oldRow(row), field);
    }
    Cell c;
    auto fromAssigned = [&](const Assigned &a) {
        c.null = !a.text;
        if (a.text) {
            c.data = a.text->constData();
            c.length = int(a.text->size());
        }
    };
    if (withPending && editing_ && row == recNo_)
        for (const Assigned &a : pending_)
            if (a.field == field) {
                fromAssigned(a);
                return c;
            }
    return storedCell(*rows_, saved_, row, field);
}

// A value as read, or as last saved by Post.
PgQuery::Cell PgQuery::storedCell(const RowSet &rows,
                                  const std::unordered_map<int, std::vector<Assigned>> &saved, int row,
                                  int field) const {
    // When no values are saved, the search is skipped; a NULL value leaves the default Cell, which
    // counts as NULL.
    Cell c;
    if (!saved.empty()) {
        auto it = saved.find(row);
        if (it != saved.end())
            for (const Assigned &a : it->second)
                if (a.field == field) {
                    c.null = !a.text;
                    if (a.text) {
                        c.data = a.text->constData();
                        c.length = int(a.text->size());
                    }
                    return c;
                }
    }
    const int col = columnOf_[field];
    if (rows.isNull(row, col))
        return c;
    c.null = false;
    c.data = rows.value(row, col);
    c.length = rows.length(row, col);
    return c;
}

bool PgQuery::isNull(int row, int field) const { return cell(row, field).null; }

// NULL gives an empty QString; the field's kind selects the conversion.
QString PgQuery::displayText(int row, int field) const {
    const Cell c = cell(row, field);
    return c.null ? QString() : valuetext::toDisplay(fields_[field].kind, c.data, c.length);
}

QVariant PgQuery::value(int row, int field) const {
    const Cell c = cell(row, field);
    return c.null ? QVariant() : valuetext::toValue(fields_[field].kind, c.data, c.length);
}

// ---- Field ----

const FieldDef &Field::def() const { return dataSet_->fields_.at(index_); }

// Each read uses the current row at call time, so one Field follows navigation; with no current
// row it reads as NULL.
bool Field::IsNull() const { return dataSet_->isNull(dataSet_->recNo_, index_); }

QString Field::AsString() const { return dataSet_->displayText(dataSet_->recNo_, index_); }

QVariant Field::Value() const { return dataSet_->value(dataSet_->recNo_, index_); }

// A timestamp gives its date, and any other type an invalid QDate.
QDate Field::AsDate() const {
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate();
}

// A plain date is taken at midnight, and any other type gives an invalid QDateTime.
QDateTime Field::AsDateTime() const {
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

// The conversion follows QVariant's rules; a value it cannot convert gives 0.
qlonglong Field::AsInteger() const { return Value().toLongLong(); }

double Field::AsFloat() const { return Value().toDouble(); }

bool Field::AsBoolean() const { return Value().toBool(); }

// Checked before converting, so a read-only field or a data set not in edit mode fails even for
// NULL. An invalid or null QVariant assigns NULL. A value toWire cannot express for the field's
// kind raises, and nothing is assigned.
void Field::SetValue(const QVariant &value) {
    const FieldDef &d = def();
    dataSet_->checkAssignable(index_);
    if (!value.isValid() || value.isNull()) {
        dataSet_->assign(index_, std::nullopt);
        return;
    }
    std::optional<QByteArray> text = valuetext::toWire(d.kind, value);
    if (!text)
        throw wik::Error("Invalid value for field : " + d.name.toStdString());
    dataSet_->assign(index_, std::move(text));
}

// assign applies the edit-mode and read-only checks.
void Field::SetNull() { dataSet_->assign(index_, std::nullopt); }

} // namespace wik::db
