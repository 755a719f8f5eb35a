/*
 * Serves a filter drop-down's entries as a flat list model: fixed entries at the head, such as
 * "(All)" and "(Blanks)", followed by the column's values, by the values a search leaves, or, for
 * a date column, by a year, month and day tree flattened into the rows of its open branches. load
 * keeps one check flag per value plus a running count, and separately keeps checked values that no
 * row shows any more. group sorts the values by day into year and month ranges, and narrow builds
 * the search result. toggle changes checks, selection() turns them back into a ValueSelection,
 * reload and setSearch reset the model, and folding a branch inserts or removes rows.
 */
#include "DropDownEntries.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace wik::grid {

namespace {
// A month in the tree by its English name, as every other text of the drop-down ("(All)",
// "(Blanks)", "Search") is English: the machine's language does not turn it into "decembrie"
// among English entries. The days under it read as the column shows its dates.
QString monthName(int month) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.standaloneMonthName(month, QLocale::LongFormat);
}
} // namespace

DropDownEntries::DropDownEntries(QStringList values, QList<QDate> days, bool blankRows,
                                 const ValueSelection &selection, bool custom, QObject *parent)
    : QAbstractListModel(parent) {
    // load must run before group, because group compares the days against the values_ that load
    // stores.
    load(std::move(values), blankRows, selection, custom);
    group(days);
}

void DropDownEntries::reload(QStringList values, QList<QDate> days, bool blankRows,
                             const ValueSelection &selection, bool custom) {
    beginResetModel();
    // openYears_ and openMonths_ are not cleared, and group rebuilds the tree from them, so
    // branches that were open stay open across a reload. The search is redone over the new values
    // from scratch.
    load(std::move(values), blankRows, selection, custom);
    group(days);
    narrow(search_, false);
    endResetModel();
}

void DropDownEntries::load(QStringList values, bool blankRows, const ValueSelection &selection,
                           bool custom) {
    custom_ = custom;
    blankRows_ = blankRows;
    values_ = std::move(values);
    blanks_ = selection.blanks;
    nonBlanks_ = selection.nonBlanks;
    checkedValues_ = 0;
    missing_.clear();
    // One char per value, all cleared; an empty selection.values leaves every value unchecked and
    // missing_ empty.
    checked_.assign(std::size_t(values_.size()), 0);
    if (!selection.values.isEmpty()) {
        const QSet<QString> wanted(selection.values.begin(), selection.values.end());
        for (qsizetype i = 0; i < values_.size(); ++i)
            if (wanted.contains(values_[i])) {
                checked_[std::size_t(i)] = 1;
                ++checkedValues_;
            }
        // Values checked earlier that no row shows now stay part of the filter.
        const QSet<QString> listed(values_.begin(), values_.end());
        for (const QString &v : selection.values)
            if (!listed.contains(v))
                missing_ << v;
    }
}

void DropDownEntries::setSearch(const QString &text) {
    if (text == search_)
        return;
    beginResetModel();
    // A longer text can only narrow what a shorter one showed.
    const bool within = !search_.isEmpty() && text.contains(search_, Qt::CaseInsensitive);
    search_ = text;
    narrow(text, within);
    endResetModel();
}

int DropDownEntries::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    if (isSearching())
        return fixedCount() + int(shown_.size());
    return fixedCount() + (dated_ ? int(visible_.size()) : int(values_.size()));
}

const DropDownEntries::Node *DropDownEntries::nodeAt(int row) const {
    // A node exists only for a tree row past the fixed entries; fixed rows, rows out of range and
    // flat lists give null.
    const int i = row - fixedCount();
    if (!isTree() || row < 0 || i < 0 || i >= int(visible_.size()))
        return nullptr;
    return &visible_[std::size_t(i)];
}

int DropDownEntries::valueAt(int row) const {
    const int i = row - fixedCount();
    if (row < 0 || i < 0)
        return -1;
    if (isSearching())
        return i < int(shown_.size()) ? shown_[std::size_t(i)] : -1;
    // In the tree, only day rows stand for a value; year and month rows give -1.
    if (dated_) {
        const Node *node = nodeAt(row);
        return node && node->level == Level::Day ? node->at : -1;
    }
    return i < int(values_.size()) ? i : -1;
}

QString DropDownEntries::text(int row) const {
    if (row >= 0 && row < fixedCount()) {
        switch (row) {
        case AllEntry:
            return QStringLiteral("(All)");
        case CustomEntry:
            return QStringLiteral("(Custom...)");
        case BlanksEntry:
            return QStringLiteral("(Blanks)");
        case NonBlanksEntry:
            return QStringLiteral("(Non blanks)");
        default:
            return QStringLiteral("(All shown)");
        }
    }
    if (const Node *node = nodeAt(row)) {
        switch (node->level) {
        case Level::Year:
            return QString::number(years_[std::size_t(node->at)].year);
        case Level::Month:
            return monthName(months_[std::size_t(node->at)].month);
        case Level::Day:
            break;
        }
    }
    // Day rows, plain value rows and search rows all show the value's own text.
    const int v = valueAt(row);
    return v < 0 ? QString() : values_[v];
}

Qt::CheckState DropDownEntries::checkState(int row) const {
    // A year or month row is tri-state, counting the checked days in its byDate_ range. For
    // example, a month with three days and one of them checked reads PartiallyChecked.
    if (const Node *node = nodeAt(row); node && node->level != Level::Day) {
        const auto [first, end] = daysUnder(*node);
        int n = 0;
        for (int i = first; i < end; ++i)
            n += checked_[std::size_t(byDate_[std::size_t(i)])];
        return n == 0 ? Qt::Unchecked : n == end - first ? Qt::Checked : Qt::PartiallyChecked;
    }
    return checked(row) ? Qt::Checked : Qt::Unchecked;
}

int DropDownEntries::depth(int row) const {
    const Node *node = nodeAt(row);
    return node ? int(node->level) : -1;
}

bool DropDownEntries::isExpandable(int row) const {
    const Node *node = nodeAt(row);
    return node && node->level != Level::Day;
}

bool DropDownEntries::isExpanded(int row) const {
    const Node *node = nodeAt(row);
    if (!node)
        return false;
    switch (node->level) {
    case Level::Year:
        return openYears_.contains(years_[std::size_t(node->at)].year);
    case Level::Month:
        return openMonths_.contains(monthKey(months_[std::size_t(node->at)]));
    case Level::Day:
        break;
    }
    return false;
}

void DropDownEntries::setExpanded(int row, bool open) {
    const Node *node = nodeAt(row);
    if (!node || node->level == Level::Day || isExpanded(row) == open)
        return;
    // Folding is keyed by the year number or monthKey rather than by row, so it survives rows
    // shifting and regrouping.
    QSet<int> &keys = node->level == Level::Year ? openYears_ : openMonths_;
    const int key = node->level == Level::Year ? years_[std::size_t(node->at)].year
                                               : monthKey(months_[std::size_t(node->at)]);
    if (open)
        keys.insert(key);
    else
        keys.remove(key);
    // Only this row's branch changed, so the size difference is exactly the rows right after it.
    // For example, opening a year with three months inserts rows row+1 to row+3.
    std::vector<Node> next = listed();
    const int before = int(visible_.size());
    const int after = int(next.size());
    if (after > before) {
        beginInsertRows({}, row + 1, row + after - before);
        visible_ = std::move(next);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, row + 1, row + before - after);
        visible_ = std::move(next);
        endRemoveRows();
    }
    emit dataChanged(index(row), index(row), {FoldRole});
}

int DropDownEntries::parentRow(int row) const {
    const Node *node = nodeAt(row);
    if (!node || node->level == Level::Year)
        return -1;
    // The nearest earlier row of a lower level is the parent; every row scanned is a tree row, so
    // nodeAt cannot return null here.
    for (int r = row - 1; r >= fixedCount(); --r)
        if (nodeAt(r)->level < node->level)
            return r;
    return -1;
}

// The day is found through the month whose byDate_ range holds the value. The year is opened
// before the month because the month row is in visible_ only while its year is open, and rowOf
// searches visible_. A text that is no day value falls back to entryOf.
int DropDownEntries::showEntry(const QString &t) {
    if (!isTree())
        return entryOf(t);
    const qsizetype v = values_.indexOf(t);
    if (v < 0)
        return entryOf(t);
    // The month (and so the year) the day is in: the one whose days hold it.
    for (std::size_t m = 0; m < months_.size(); ++m) {
        const Month &month = months_[m];
        for (int i = month.first; i < month.end; ++i) {
            if (byDate_[std::size_t(i)] != int(v))
                continue;
            setExpanded(rowOf(Level::Year, yearOf(month.year)), true);
            setExpanded(rowOf(Level::Month, int(m)), true);
            return rowOf(Level::Day, int(v));
        }
    }
    return -1;
}

bool DropDownEntries::checked(int row) const {
    if (row >= 0 && row < fixedCount()) {
        switch (row) {
        case AllEntry:
            // "(All)" reads checked both when nothing is checked and when the checks leave no row
            // out.
            return nothingChecked() || nothingLeftOut();
        case CustomEntry:
            return custom_;
        case BlanksEntry:
            return blanks_;
        case NonBlanksEntry:
            return nonBlanks_;
        default:
            // "(All shown)" needs at least one shown value, and every shown value checked.
            return !shown_.empty() && shownChecked() == int(shown_.size());
        }
    }
    const int v = valueAt(row);
    return v >= 0 && checked_[std::size_t(v)];
}

QVariant DropDownEntries::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row());
    if (role == Qt::CheckStateRole)
        return checkState(index.row());
    if (role == DepthRole)
        return depth(index.row());
    if (role == FoldRole)
        return isExpandable(index.row()) ? (isExpanded(index.row()) ? FoldOpen : FoldClosed)
                                         : NoFold;
    return {};
}

Qt::ItemFlags DropDownEntries::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DropDownEntries::toggle(int row) {
    if (row < 0 || row >= rowCount())
        return;
    if (row == AllEntry) {
        // "(All)" clears every other check, also when they leave no row out; unchecking it
        // alone means nothing.
        if (nothingChecked())
            return;
        custom_ = blanks_ = nonBlanks_ = false;
        std::fill(checked_.begin(), checked_.end(), 0);
        checkedValues_ = 0;
        missing_.clear();
    } else if (row == CustomEntry) {
        return; // opens the dialog, checks nothing
    } else if (row == BlanksEntry) {
        blanks_ = !blanks_;
    } else if (row == NonBlanksEntry) {
        nonBlanks_ = !nonBlanks_;
    } else if (row == AllShownEntry && isSearching()) {
        // Every value shown checked, or (when all were) every one unchecked.
        const char to = checked(AllShownEntry) ? 0 : 1;
        for (int v : shown_)
            setChecked(v, to);
    } else if (const Node *node = nodeAt(row); node && node->level != Level::Day) {
        // A year or a month: all its days checked, or (when all were) all unchecked.
        const char to = checkState(row) == Qt::Checked ? 0 : 1;
        const auto [first, end] = daysUnder(*node);
        for (int i = first; i < end; ++i)
            setChecked(byDate_[std::size_t(i)], to);
    } else {
        const int v = valueAt(row);
        setChecked(v, !checked_[std::size_t(v)]);
    }
    // The whole range is reported because one toggle can also change "(All)", "(All shown)" and
    // the tri-state of parent rows.
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

ValueSelection DropDownEntries::selection() const {
    ValueSelection s;
    s.blanks = blanks_;
    s.nonBlanks = nonBlanks_;
    // Missing values come first, followed by the checked values in values_ order; the scan is
    // skipped when the count says none is checked.
    s.values = missing_;
    if (checkedValues_ > 0)
        for (qsizetype i = 0; i < values_.size(); ++i)
            if (checked_[std::size_t(i)])
                s.values << values_[i];
    return s;
}

int DropDownEntries::entryOf(const QString &t) const {
    // Fixed entries are matched by text first. The tree is then matched by visible text, so year
    // numbers and month names can match as well, before the flat list and the search result.
    for (int row = 0; row < fixedCount(); ++row)
        if (text(row) == t)
            return row;
    if (isTree()) {
        for (int row = fixedCount(); row < rowCount(); ++row)
            if (text(row) == t)
                return row;
        return -1;
    }
    if (!isSearching()) {
        const qsizetype i = values_.indexOf(t);
        return i < 0 ? -1 : fixedCount() + int(i);
    }
    for (int i = 0; i < int(shown_.size()); ++i)
        if (values_[shown_[std::size_t(i)]] == t)
            return fixedCount() + i;
    return -1;
}

void DropDownEntries::group(const QList<QDate> &days) {
    byDate_.clear();
    months_.clear();
    years_.clear();
    visible_.clear();
    // The tree is used only when there is exactly one valid day per value, days[i] belonging to
    // values_[i]. Any invalid day or any count mismatch keeps the list flat.
    dated_ = !days.isEmpty() && days.size() == values_.size() &&
             std::all_of(days.begin(), days.end(), [](const QDate &d) { return d.isValid(); });
    if (!dated_)
        return;
    byDate_.resize(std::size_t(values_.size()));
    std::iota(byDate_.begin(), byDate_.end(), 0);
    // byDate_ holds value indices in day order; the stable sort keeps values that share a day in
    // their value order.
    std::stable_sort(byDate_.begin(), byDate_.end(),
                     [&days](int a, int b) { return days[a] < days[b]; });
    // A single pass over the sorted days builds contiguous ranges: a Month holds positions [first,
    // end) in byDate_, and a Year holds months [firstMonth, endMonth). For example, sorted days on
    // the 3rd and 9th of one month and the 2nd of the next form one year with two months, spanning
    // [0,2) and [2,3).
    for (int i = 0; i < int(byDate_.size()); ++i) {
        const QDate &d = days[byDate_[std::size_t(i)]];
        if (years_.empty() || years_.back().year != d.year())
            years_.push_back({d.year(), int(months_.size()), int(months_.size())});
        if (months_.empty() || months_.back().year != d.year() ||
            months_.back().month != d.month()) {
            months_.push_back({d.year(), d.month(), i, i});
            years_.back().endMonth = int(months_.size());
        }
        months_.back().end = i + 1;
    }
    visible_ = listed();
}

// Every year is always listed; months appear only under open years, and days only under open
// months, in day order.
std::vector<DropDownEntries::Node> DropDownEntries::listed() const {
    std::vector<Node> out;
    for (int y = 0; y < int(years_.size()); ++y) {
        const Year &year = years_[std::size_t(y)];
        out.push_back({Level::Year, y});
        if (!openYears_.contains(year.year))
            continue;
        for (int m = year.firstMonth; m < year.endMonth; ++m) {
            const Month &month = months_[std::size_t(m)];
            out.push_back({Level::Month, m});
            if (!openMonths_.contains(monthKey(month)))
                continue;
            for (int i = month.first; i < month.end; ++i)
                out.push_back({Level::Day, byDate_[std::size_t(i)]});
        }
    }
    return out;
}

std::pair<int, int> DropDownEntries::daysUnder(const Node &node) const {
    if (node.level == Level::Month) {
        const Month &m = months_[std::size_t(node.at)];
        return {m.first, m.end};
    }
    const Year &y = years_[std::size_t(node.at)];
    // A year's days run from its first month's start to its last month's end; the range is
    // contiguous because byDate_ is sorted.
    return {months_[std::size_t(y.firstMonth)].first, months_[std::size_t(y.endMonth - 1)].end};
}

int DropDownEntries::yearOf(int year) const {
    for (int y = 0; y < int(years_.size()); ++y)
        if (years_[std::size_t(y)].year == year)
            return y;
    return -1;
}

int DropDownEntries::rowOf(Level level, int at) const {
    for (int i = 0; i < int(visible_.size()); ++i)
        if (visible_[std::size_t(i)].level == level && visible_[std::size_t(i)].at == at)
            return fixedCount() + i;
    return -1;
}

void DropDownEntries::setChecked(int v, char to) {
    char &c = checked_[std::size_t(v)];
    // The running count changes only when the flag actually flips, so checkedValues_ always equals
    // the number of set flags.
    if (c != to)
        checkedValues_ += to ? 1 : -1;
    c = to;
}

bool DropDownEntries::nothingLeftOut() const {
    if (custom_)
        return false;
    // A custom condition always leaves rows out. Otherwise the values are covered by "(Non
    // blanks)" or by every value being checked, and the blanks are covered by "(Blanks)" or by the
    // column having no blank rows. For example, with no blank rows and all values checked, "(All)"
    // reads checked.
    const bool values = nonBlanks_ || checkedValues_ == int(values_.size());
    return values && (blanks_ || !blankRows_);
}

int DropDownEntries::shownChecked() const {
    int n = 0;
    for (int v : shown_)
        n += checked_[std::size_t(v)];
    return n;
}

void DropDownEntries::narrow(const QString &text, bool within) {
    // An empty text empties the result, and the list then shows its unsearched form.
    if (text.isEmpty()) {
        shown_.clear();
        return;
    }
    std::vector<int> from;
    if (within) {
        from = std::move(shown_);
    } else {
        from.resize(std::size_t(values_.size()));
        std::iota(from.begin(), from.end(), 0);
    }
    shown_.clear();
    // The result keeps values_ order, so a later search that stays within the current text can
    // filter shown_ directly.
    for (int v : from)
        if (values_[v].contains(text, Qt::CaseInsensitive))
            shown_.push_back(v);
}

} // namespace wik::grid
