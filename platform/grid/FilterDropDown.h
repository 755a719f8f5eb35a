#pragma once
// A column's filter drop-down: the list that opens under a header's drop-down button with
// "(All)", "(Custom...)", "(Blanks)", "(Non blanks)" and the column's distinct values, each with a
// check box; a date or date-time column lists its days under their years and months, each year
// and month checked, unchecked or partly checked as its days are, and checking one checks or
// unchecks all its days. Above the list a search box: each keystroke there narrows the values
// listed to those that contain its text (capitals ignored; the days alone on a date column), and
// "(All shown)" then checks or unchecks every value listed. Every check applies at once; Escape
// or a click outside closes it. It is built when opened and goes when closed; while it is open,
// the grid gives it the values again when the rows change.
#include "GridFilter.h"
#include "GridPalette.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QStringList>

class QLineEdit;
class QListView;

namespace wik::grid {

class DropDownEntries;

class FilterDropDown : public QFrame {
    Q_OBJECT
public:
    // values: the column's distinct non-blank texts in the column's order.
    // days: for a date or date-time column, the day of each value; empty lists the values flat.
    // blankRows: some row of the column is blank ("(All)" shows checked when the checks leave
    // no row out).
    // custom: the column has a custom condition ("(All)" then clears it too).
    FilterDropDown(int column, QStringList values, QList<QDate> days, bool blankRows,
                   const ValueSelection &selection, bool custom, const GridPalette &palette,
                   QWidget *parent = nullptr);
    ~FilterDropDown() override;

    int column() const { return column_; }
    QListView *list() const { return list_; }
    QLineEdit *searchBox() const { return search_; }

    // The entries as listed: "(All)", "(Custom...)", "(Blanks)", "(Non blanks)", while searching
    // "(All shown)", then the values; on a date column the years, the months of the open years
    // and the days of the open months, each under its own.
    int entryCount() const;
    QString entryText(int entry) const;
    bool isChecked(int entry) const;
    Qt::CheckState checkState(int entry) const; // a year or a month may be partly checked
    int entryOf(const QString &text) const; // the first listed with the text; -1 when not listed
    // A year or a month: it has entries under it, and whether they are listed.
    bool isExpandable(int entry) const;
    bool isExpanded(int entry) const;
    void setExpanded(int entry, bool expanded);
    // Opens the year and the month a day is listed under; the day's entry (any other text: as
    // entryOf).
    int showEntry(const QString &text);
    // The rows changed under the list: it lists these values with these checks, the entry the
    // operator stands on and the scroll position staying where they can.
    void setValues(QStringList values, QList<QDate> days, bool blankRows,
                   const ValueSelection &selection, bool custom);
    // As a click on an entry: checks or unchecks it and applies the result; "(Custom...)" closes
    // the list and asks for the dialog.
    void toggle(int entry);
    ValueSelection selection() const;

    // Shows the list with its top left corner at a global position, at least minWidth wide.
    void popup(const QPoint &globalPos, int minWidth);

signals:
    void selectionChanged(int column, const ValueSelection &selection);
    void customRequested(int column);
    void customCleared(int column); // "(All)" chosen while a custom condition was set

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int column_;
    bool onFoldMark(const QPoint &pos) const;

    DropDownEntries *entries_;
    QLineEdit *search_;
    QListView *list_;
};

} // namespace wik::grid
