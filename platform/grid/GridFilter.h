#pragma once
// The grid's filter stage: every condition the operator can set on the rows (the filter row's
// texts and dates, the header drop-downs' value lists, the panel's switch) and the per-row data
// those conditions read, built once per column and kept until the rows are re-read. A row
// passes when it meets every condition of every column, or when the filter is switched off.
#include "CellFormatter.h"
#include "CustomCondition.h"
#include "FoldedTextColumn.h"
#include "GridColumn.h"
#include "SourceEdit.h"
#include "ValueIndexColumn.h"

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

class GridFilter {
public:
    // How a new condition relates to the one it replaces: a narrower one can only remove rows
    // (only the rows that passed need a look), a wider one can only bring rows back.
    enum class Change { None, Narrower, Wider, Other };

    // Reads the rows' typed values; the formatters give the texts.
    using ValueReader = std::function<QVariant(int row, int column)>;

    explicit GridFilter(ValueReader reader);
    ~GridFilter();

    // The collator the grid sorts texts with: a custom condition's "is less than" and "is
    // greater than" on texts follow it. It outlives the filter.
    void setCollator(const QCollator *collator) { collator_ = collator; }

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
    // A column's custom condition (an empty one removes it).
    Change setCustom(int column, const CustomCondition &condition);
    CustomCondition custom(int column) const;
    Change setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    Change clear();

    // Every condition at once, as the panel's recent filters keep them.
    struct ColumnState {
        QString text;
        QDate date;
        ValueSelection selection;
        CustomCondition custom;
        friend bool operator==(const ColumnState &, const ColumnState &) = default;
    };
    struct State {
        std::vector<ColumnState> columns;
        bool enabled = true;
        friend bool operator==(const State &, const State &) = default;
    };
    State state() const;
    Change setState(const State &state);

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
    const std::vector<double> &numbers(int column);

    ValueReader reader_;
    std::vector<CellFormatter> formatters_;
    std::vector<Condition> conditions_;
    bool enabled_ = true;
    int rows_ = 0;
    const QCollator *collator_ = nullptr;
};

} // namespace wik::grid
