#pragma once
// The one place that turns a column's typed value into the text the operator reads: in the
// cell, in the group row and in what the filter row matches.
#include "DateTimeDisplayFormat.h"
#include "GridColumn.h"

#include <QLocale>
#include <QVariant>

namespace wik::grid {

class CellFormatter {
public:
    CellFormatter() = default;
    explicit CellFormatter(const GridColumn &column);

    // The text for a value of the column; NULL (an invalid value) is an empty text.
    QString text(const QVariant &value) const;
    // The text of the value's day for date and date-time columns (what the header drop-down
    // lists), the cell text for the others.
    QString dayText(const QVariant &value) const;
    // The value's day; invalid for NULL and for values that are no date.
    static QDate day(const QVariant &value);
    DisplayKind kind() const { return kind_; }

private:
    DisplayKind kind_ = DisplayKind::PlainText;
    DateTimeDisplayFormat dateTimeFormat_;
    DateTimeDisplayFormat dayFormat_;
    QLocale locale_ = QLocale::system();
};

} // namespace wik::grid
