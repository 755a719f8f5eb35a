#pragma once
// The order stage of the grid's table: every source row in the grid's order (the grouping
// columns first, then the sort columns, then the data's own order), and the sort keys of the
// columns that order reads, made on first need and kept until the rows are re-read. A change of
// some source rows keeps the other rows' keys and places; the rows it brought, moved or changed
// are put where they now sort.
#include "SortKeyColumn.h"
#include "SourceEdit.h"

#include <QCollator>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace wik::grid {

struct SortColumn {
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    friend bool operator==(const SortColumn &, const SortColumn &) = default;
};

class GridOrder {
public:
    // Reads the rows' typed values.
    using ValueReader = std::function<QVariant(int row, int column)>;

    explicit GridOrder(ValueReader reader);
    ~GridOrder();

    // Texts sort in this collation, ignoring case.
    const QCollator &collator() const { return collator_; }

    // The rows were re-read (or the columns changed): every key goes. Call resort() after.
    void setRows(int rows, int columns);
    void setSortColumns(const QList<SortColumn> &columns) { sort_ = columns; }
    const QList<SortColumn> &sortColumns() const { return sort_; }
    void setGroupColumns(const QList<SortColumn> &columns) { groupBy_ = columns; }
    const QList<SortColumn> &groupColumns() const { return groupBy_; }
    // Orders every row afresh; rows with equal keys keep the data's own order.
    void resort();

    // A change of some source rows (rows: the count after it), in two steps: the keys first,
    // then, once whatever asks keepsItsPlace has asked, the order.
    void followEditInKeys(const SourceEdit &edit, int rows);
    void followEditInOrder(const SourceEdit &edit);
    // Whether a row whose keys were read anew still sorts between its neighbours in the order
    // as it was (the sort columns only).
    bool keepsItsPlace(int row) const;

    int rowCount() const { return rows_; }
    int columnCount() const { return int(keys_.size()); }
    const std::vector<int> &rows() const { return order_; } // source rows, in the grid's order
    int indexOf(int sourceRow) const { return orderIndex_[std::size_t(sourceRow)]; }
    // A column's keys, read on first need.
    const SortKeyColumn &keys(int column);

private:
    struct Key {
        const SortKeyColumn *keys;
        bool descending;
    };
    std::vector<Key> chain();
    void placeInOrder(const std::vector<int> &rows);
    void indexOrder();

    ValueReader reader_;
    QCollator collator_;
    int rows_ = 0;
    QList<SortColumn> sort_;
    QList<SortColumn> groupBy_;
    std::vector<std::unique_ptr<SortKeyColumn>> keys_;
    std::vector<int> order_;      // every source row, in the grid's order
    std::vector<int> orderIndex_; // source row -> index in order_
};

} // namespace wik::grid
