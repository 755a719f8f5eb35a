#pragma once
// The grid's filter stage: every condition the operator can set on the rows (the filter row's
// texts and dates, the header drop-downs' value lists, the panel's switch) and the per-row data
// those conditions read, built once per column and kept until the rows are re-read. A row
// passes when it meets every condition of every column, or when the filter is switched off.
#include "CellFormatter.h"
#include "FoldedTextColumn.h"
#include "GridColumn.h"
#include "SourceEdit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace wik::grid {

// What a header drop-down keeps of a column: the checked values, as the grid shows them
// (date-time columns: their day), "(Blanks)" and "(Non blanks)". Nothing checked: "(All)".
struct ValueSelection {
    QStringList values;
    bool blanks = false;    // NULL or an empty text
    bool nonBlanks = false;
    bool isEmpty() const { return values.isEmpty() && !blanks && !nonBlanks; }
    friend bool operator==(const ValueSelection &, const ValueSelection &) = default;
};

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
    const QString &text(int id) const { return texts_[id]; }
    // The first row that shows a text; -1 when no row shows it any more.
    int firstRow(int id) const;
    // The non-blank texts' ids in the column's order, as a drop-down lists them; kept until the
    // rows change. Null until an order is kept.
    const std::vector<int> *listOrder() const { return orderKept_ ? &order_ : nullptr; }
    void keepListOrder(std::vector<int> order) const {
        order_ = std::move(order);
        orderKept_ = true;
    }

private:
    int idOf(const QString &text);
    void growTable();

    std::vector<int> ids_;
    QStringList texts_;
    // The texts' look-up: open addressing, each place the id + 1 of a text or 0 when free, a
    // power of two places at least twice the texts (a QHash of 100,000 texts builds several
    // times slower).
    std::vector<int> table_;
    std::vector<std::size_t> hashes_; // per id
    mutable std::vector<int> firstRow_; // worked out again after an edit
    mutable bool firstRowsStale_ = false;
    mutable std::vector<int> order_;
    mutable bool orderKept_ = false;
};

class GridFilter {
public:
    // How a new condition relates to the one it replaces: a narrower one can only remove rows
    // (only the rows that passed need a look), a wider one can only bring rows back.
    enum class Change { None, Narrower, Wider, Other };

    // Reads the rows' typed values; the formatters give the texts.
    using ValueReader = std::function<QVariant(int row, int column)>;

    explicit GridFilter(ValueReader reader);
    ~GridFilter();

    // New columns: every condition goes.
    void setColumns(const QList<GridColumn> &columns);
    // The rows were re-read: the conditions stay, what they read is read again when needed.
    void setRowCount(int rows);
    // Some rows came, went, moved or changed (rows: the count after it): what was read of the
    // other rows stays.
    void followEdit(const SourceEdit &edit, int rows);
    int rowCount() const { return rows_; }

    Change setText(int column, const QString &text);
    QString text(int column) const;
    Change setDate(int column, const QDate &date);
    QDate date(int column) const;
    Change setValues(int column, const ValueSelection &selection);
    ValueSelection values(int column) const;
    Change setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    Change clear();

    bool hasConditions() const;   // switched on or off
    bool isActive() const { return enabled_ && hasConditions(); }
    bool hasValues(int column) const;

    // Builds what the active conditions read; passes() and passesColumn() need it first.
    void prepare();
    bool passes(int row) const;
    bool passesColumn(int row, int column) const;

    // The cell texts and days, for the drop-downs. Built on first use.
    QString displayText(int row, int column) const;
    const ValueIndexColumn &valueIndex(int column);
    // The texts the filter row matches, read now rather than at the first keystroke.
    void readTexts(int column);

    // The whole filter as the operator reads it: "[client] contains 'ion' and ...";
    // captions: one per column.
    QString describe(const QStringList &captions) const;

private:
    struct Condition;
    const FoldedTextColumn &texts(int column);
    const std::vector<qint64> &days(int column);

    ValueReader reader_;
    std::vector<CellFormatter> formatters_;
    std::vector<Condition> conditions_;
    bool enabled_ = true;
    int rows_ = 0;
};

} // namespace wik::grid
