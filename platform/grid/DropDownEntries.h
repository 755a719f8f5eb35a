#pragma once
// The entries with their check marks; one flag per value, no item objects: a column of 100,000
// distinct values opens as fast as one of ten. While a search narrows the list, the values shown
// are a list of indexes into the values, and "(All shown)" joins the fixed entries.
// A date column's values are its days: the list shows them as a tree flattened into rows (the
// years, under an open year its months, under an open month its days), so the keys, the checks
// and the scrolling stay those of a list; a search lists the matching days flat.
#include "GridFilter.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

namespace wik::grid {

class DropDownEntries : public QAbstractListModel {
public:
    // The entries every list starts with; "(All shown)" only while a search narrows it.
    enum Fixed { AllEntry, CustomEntry, BlanksEntry, NonBlanksEntry, AllShownEntry };
    // How deep an entry stands in a date column's tree (-1: not in the tree), and whether it is a
    // year or a month with its entries listed (FoldOpen) or not (FoldClosed).
    static constexpr int DepthRole = Qt::UserRole;
    static constexpr int FoldRole = Qt::UserRole + 1;
    enum Fold { NoFold, FoldClosed, FoldOpen };

    enum class Level { Year, Month, Day };
    struct Node {
        Level level;
        int at; // the index into years_, months_ or values_
    };

    // blankRows: some row of the column is blank, so that only "(Blanks)" (or no check at all)
    // lets every row through.
    DropDownEntries(QStringList values, QList<QDate> days, bool blankRows,
                    const ValueSelection &selection, bool custom, QObject *parent = nullptr);

    void reload(QStringList values, QList<QDate> days, bool blankRows,
                const ValueSelection &selection, bool custom);

    void load(QStringList values, bool blankRows, const ValueSelection &selection, bool custom);

    // Shows only the values that contain the text, ignoring capitals (empty: every value).
    void setSearch(const QString &text);
    bool isSearching() const { return !search_.isEmpty(); }
    bool isTree() const { return dated_ && !isSearching(); }
    // The entries the tree lists with every year and month open.
    int openCount() const {
        return fixedCount() + int(years_.size() + months_.size()) + int(values_.size());
    }
    const QStringList &values() const { return values_; }

    int fixedCount() const { return isSearching() ? AllShownEntry + 1 : AllShownEntry; }
    int rowCount(const QModelIndex &parent = {}) const override;
    // The tree's entry at a row; nullptr for a fixed entry or outside the tree.
    const Node *nodeAt(int row) const;
    // The value an entry shows, as an index into the values; -1 for a fixed entry, a year or a
    // month.
    int valueAt(int row) const;
    QString text(int row) const;
    Qt::CheckState checkState(int row) const;
    int depth(int row) const;
    bool isExpandable(int row) const;
    bool isExpanded(int row) const;
    // Lists or hides the entries under a year or a month, as rows inserted after it or removed.
    void setExpanded(int row, bool open);
    // The year or the month an entry is listed under; -1 for a year or outside the tree.
    int parentRow(int row) const;
    int showEntry(const QString &t);
    bool checked(int row) const;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void toggle(int row);

    ValueSelection selection() const;
    int entryOf(const QString &t) const;

private:
    struct Month {
        int year;
        int month;
        int first; // the days, as a range of byDate_
        int end;
    };
    struct Year {
        int year;
        int firstMonth; // the months, as a range of months_
        int endMonth;
    };
    static int monthKey(const Month &m) { return m.year * 100 + m.month; }

    // The days of a date column by year and month; any value without a day lists the column
    // flat.
    void group(const QList<QDate> &days);
    // The tree's entries as listed with the years and months open now.
    std::vector<Node> listed() const;
    // The days under a year or a month, as a range of byDate_.
    std::pair<int, int> daysUnder(const Node &node) const;
    int yearOf(int year) const;
    int rowOf(Level level, int at) const;

    void setChecked(int v, char to);
    // No check at all: the column filters nothing.
    bool nothingChecked() const {
        return !custom_ && !blanks_ && !nonBlanks_ && checkedValues_ == 0 && missing_.isEmpty();
    }
    // The checks leave no row out: every value listed and the blank rows (if any) pass.
    bool nothingLeftOut() const;
    int shownChecked() const;
    void narrow(const QString &text, bool within);

    QStringList values_;
    std::vector<char> checked_;
    int checkedValues_ = 0;
    QStringList missing_;
    bool blanks_ = false;
    bool nonBlanks_ = false;
    bool blankRows_ = false; // some row of the column is blank
    bool custom_ = false; // the column has a custom condition
    QString search_;
    std::vector<int> shown_;  // while searching: the values shown, as indexes into values_
    bool dated_ = false;      // the values are days, listed as a tree
    std::vector<int> byDate_; // the values in the order of their days
    std::vector<Month> months_;
    std::vector<Year> years_;
    std::vector<Node> visible_; // the tree's entries as listed
    QSet<int> openYears_;       // kept by year and month while the rows change
    QSet<int> openMonths_;
};

} // namespace wik::grid
