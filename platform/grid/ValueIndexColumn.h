#pragma once
// A column's distinct texts as the header drop-down lists them (date-time columns: their days),
// each row tied to its text's number.
#include "SourceEdit.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace wik::grid {

// The distinct texts of one column, each row tied to its text's number: a value list then
// checks a row with one look-up.
class ValueIndexColumn {
public:
    void build(int rows, const std::function<QString(int)> &textOf);
    // Follows a change of the source rows: the rows it brought or changed are read anew.
    void followEdit(const SourceEdit &edit, const std::function<QString(int)> &textOf);
    int rowCount() const { return int(ids_.size()); }
    int id(int row) const { return ids_[std::size_t(row)]; }
    int distinctCount() const { return int(texts_.size()); }
    const QString &text(int id) const { return texts_[std::size_t(id)]; }
    // The first row that shows a text; -1 when no row shows it any more.
    int firstRow(int id) const;
    // The id of a text; -1 when it never came.
    int find(const QString &text) const;
    // Whether some row shows an empty text (NULL or blank).
    bool hasBlankRow() const {
        const int id = find(QString());
        return id >= 0 && firstRow(id) >= 0;
    }
    // The non-blank texts' ids in the column's order, as a drop-down lists them; kept until the
    // rows change. Null until an order is kept.
    const std::vector<int> *listOrder() const { return orderKept_ ? &order_ : nullptr; }
    void keepListOrder(std::vector<int> order) const {
        order_ = std::move(order);
        orderKept_ = true;
    }
    // Whether every non-blank row's typed value is a text (or an id) shown as it is: its text
    // then also is what the column sorts by, and a list can be ordered without reading the rows.
    bool textsAreValues() const { return textsAreValues_; }
    void setTextsAreValues(bool are) { textsAreValues_ = are; }

private:
    int idOf(const QString &text);
    int idOf(const QString &text, std::size_t hash);
    std::size_t placeFor(const QString &text, std::size_t hash) const;
    void growTable();

    std::vector<int> ids_;
    std::vector<QString> texts_;
    // The texts' look-up: open addressing, each place the id + 1 of a text (with the high half
    // of its hash) or 0 when free, a power of two places at least twice the texts (a QHash of
    // 100,000 texts builds several times slower).
    std::vector<std::uint64_t> table_;
    std::vector<std::size_t> hashes_; // per id
    mutable std::vector<int> firstRow_; // worked out again after an edit
    mutable bool firstRowsStale_ = false;
    mutable std::vector<int> order_;
    mutable bool orderKept_ = false;
    bool textsAreValues_ = false;
};

} // namespace wik::grid
