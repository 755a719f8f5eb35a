/*
 * Translates a PgQuery's signals into Qt's model notifications and reads every cell from the data
 * set when a view asks for it. The constructor wires each begin signal of the data set to the
 * matching begin call and each end signal to its end call, so the data set must emit them in
 * pairs. The column count is cached in columns_ and refreshed only inside a reset, while the row
 * count is asked of the data set each time.
 */
#include "DataSetModel.h"

#include "PgQuery.h"

namespace wik::db {

DataSetModel::DataSetModel(PgQuery *dataSet, QObject *parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
    // Read once here and afterwards only inside a reset, so views see a change of columns only as
    // a whole reset.
    columns_ = dataSet_->fieldCount();
    connect(dataSet_, &PgQuery::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataSet_, &PgQuery::reset, this, [this] {
        // automatic fields come and go with the rows
        columns_ = dataSet_->fieldCount();
        endResetModel();
    });
    connect(dataSet_, &PgQuery::rowChanged, this, [this](int row) {
        // A row out of range, or a data set with no fields, sends nothing, since dataChanged needs
        // valid indexes at both corners.
        if (row >= 0 && row < rowCount() && columns_ > 0)
            emit dataChanged(index(row, 0), index(row, columns_ - 1));
    });
    // A refresh applied as a difference: its steps, one by one.
    connect(dataSet_, &PgQuery::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataSet_, &PgQuery::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(dataSet_, &PgQuery::rowsAboutToBeMoved, this, [this](int first, int last, int destination) {
        beginMoveRows({}, first, last, {}, destination);
    });
    connect(dataSet_, &PgQuery::rowsMoved, this, [this] { endMoveRows(); });
    connect(dataSet_, &PgQuery::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataSet_, &PgQuery::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataSet_, &PgQuery::rowsAboutToBeReordered, this, [this] { emit layoutAboutToBeChanged(); });
    connect(dataSet_, &PgQuery::rowsReordered, this, [this](const std::vector<int> &from) {
        // from[r] is the old position of the row now at r, and now inverts it: for from = {2, 0,
        // 1}, now becomes {1, 2, 0}, so the row that stood at 0 is now at 1.
        std::vector<int> now(from.size());
        for (std::size_t r = 0; r < from.size(); ++r)
            now[std::size_t(from[r])] = int(r);
        // Selections and current indexes held by views are moved to their rows' new places before
        // layoutChanged, so they follow their rows.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before)
            after << index(now[std::size_t(i.row())], i.column());
        changePersistentIndexList(before, after);
        emit layoutChanged();
    });
    connect(dataSet_, &PgQuery::rowsChanged, this, [this](int first, int last) {
        // Unlike rowChanged, the range is passed on without a check, so the data set must give
        // rows inside the current count.
        if (columns_ > 0)
            emit dataChanged(index(first, 0), index(last, columns_ - 1));
    });
    connect(dataSet_, &PgQuery::currentRowChanged, this, &DataSetModel::currentRowChanged);
}

DataSetModel::~DataSetModel() = default;

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : dataSet_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    // Rows and columns past the current counts give an invalid value, which views show as an empty
    // cell.
    if (!index.isValid() || index.row() >= dataSet_->RecordCount() || index.column() >= columns_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return dataSet_->displayText(index.row(), index.column());
    case Qt::EditRole:
        return dataSet_->value(index.row(), index.column());
    case FieldKindRole:
        return static_cast<int>(dataSet_->fieldDef(index.column()).kind);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_)
        return dataSet_->fieldDef(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is never set, so views open no editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int DataSetModel::currentRow() const { return dataSet_->RecNo(); }

void DataSetModel::setCurrentRow(int row) {
    // the data set signals the move, which comes back here as currentRowChanged
    if (row != dataSet_->RecNo())
        dataSet_->setRecNo(row);
}

} // namespace wik::db
