#include "FilterDropDown.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace wik::grid {

namespace {
enum Fixed { AllEntry, CustomEntry, BlanksEntry, NonBlanksEntry, AllShownEntry };

// How deep an entry stands in a date column's tree (-1: not in the tree), and whether it is a
// year or a month with its entries listed (FoldOpen) or not (FoldClosed).
constexpr int DepthRole = Qt::UserRole;
constexpr int FoldRole = Qt::UserRole + 1;
enum Fold { NoFold, FoldClosed, FoldOpen };
constexpr int IndentStep = 16; // pixels per level, and the width of the fold mark

// The fold mark in front of a year or a month and the indent of each level; a list of one
// level's rows draws as before.
class TreeIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int depth = index.data(DepthRole).toInt();
        if (depth < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        const int fold = index.data(FoldRole).toInt();
        if (fold != NoFold) {
            QStyleOption mark;
            mark.rect = QRect(option.rect.left() + depth * IndentStep, option.rect.top(), IndentStep, option.rect.height());
            mark.palette = option.palette;
            mark.state = QStyle::State_Enabled;
            QStyle *style = option.widget ? option.widget->style() : nullptr;
            if (style)
                style->drawPrimitive(fold == FoldOpen ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                                     &mark, painter, option.widget);
        }
        item.rect.setLeft(option.rect.left() + (depth + 1) * IndentStep);
        QStyledItemDelegate::paint(painter, item, index);
    }
};
} // namespace

// The entries with their check marks; one flag per value, no item objects: a column of 100,000
// distinct values opens as fast as one of ten. While a search narrows the list, the values shown
// are a list of indexes into the values, and "(All shown)" joins the fixed entries.
// A date column's values are its days: the list shows them as a tree flattened into rows (the
// years, under an open year its months, under an open month its days), so the keys, the checks
// and the scrolling stay those of a list; a search lists the matching days flat.
class FilterDropDown::Entries : public QAbstractListModel {
public:
    enum class Level { Year, Month, Day };
    struct Node {
        Level level;
        int at; // the index into years_, months_ or values_
    };

    Entries(QStringList values, QList<QDate> days, const ValueSelection &selection, bool custom, QObject *parent)
        : QAbstractListModel(parent) {
        load(std::move(values), selection, custom);
        group(days);
    }

    void reload(QStringList values, QList<QDate> days, const ValueSelection &selection, bool custom) {
        beginResetModel();
        load(std::move(values), selection, custom);
        group(days);
        narrow(search_, false);
        endResetModel();
    }

    void load(QStringList values, const ValueSelection &selection, bool custom) {
        custom_ = custom;
        values_ = std::move(values);
        blanks_ = selection.blanks;
        nonBlanks_ = selection.nonBlanks;
        checkedValues_ = 0;
        missing_.clear();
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

    // Shows only the values that contain the text, ignoring capitals (empty: every value).
    void setSearch(const QString &text) {
        if (text == search_)
            return;
        beginResetModel();
        // A longer text can only narrow what a shorter one showed.
        const bool within = !search_.isEmpty() && text.contains(search_, Qt::CaseInsensitive);
        search_ = text;
        narrow(text, within);
        endResetModel();
    }
    bool isSearching() const { return !search_.isEmpty(); }
    bool isTree() const { return dated_ && !isSearching(); }
    // The entries the tree lists with every year and month open.
    int openCount() const { return fixedCount() + int(years_.size() + months_.size()) + int(values_.size()); }
    const QStringList &values() const { return values_; }

    int fixedCount() const { return isSearching() ? AllShownEntry + 1 : AllShownEntry; }
    int rowCount(const QModelIndex &parent = {}) const override {
        if (parent.isValid())
            return 0;
        if (isSearching())
            return fixedCount() + int(shown_.size());
        return fixedCount() + (dated_ ? int(visible_.size()) : int(values_.size()));
    }
    // The tree's entry at a row; nullptr for a fixed entry or outside the tree.
    const Node *nodeAt(int row) const {
        const int i = row - fixedCount();
        if (!isTree() || row < 0 || i < 0 || i >= int(visible_.size()))
            return nullptr;
        return &visible_[std::size_t(i)];
    }
    // The value an entry shows, as an index into the values; -1 for a fixed entry, a year or a
    // month.
    int valueAt(int row) const {
        const int i = row - fixedCount();
        if (row < 0 || i < 0)
            return -1;
        if (isSearching())
            return i < int(shown_.size()) ? shown_[std::size_t(i)] : -1;
        if (dated_) {
            const Node *node = nodeAt(row);
            return node && node->level == Level::Day ? node->at : -1;
        }
        return i < int(values_.size()) ? i : -1;
    }
    QString text(int row) const {
        if (row >= 0 && row < fixedCount()) {
            switch (row) {
            case AllEntry: return QStringLiteral("(All)");
            case CustomEntry: return QStringLiteral("(Custom...)");
            case BlanksEntry: return QStringLiteral("(Blanks)");
            case NonBlanksEntry: return QStringLiteral("(Non blanks)");
            default: return QStringLiteral("(All shown)");
            }
        }
        if (const Node *node = nodeAt(row)) {
            switch (node->level) {
            case Level::Year: return QString::number(years_[std::size_t(node->at)].year);
            case Level::Month:
                return QLocale::system().standaloneMonthName(months_[std::size_t(node->at)].month);
            case Level::Day: break;
            }
        }
        const int v = valueAt(row);
        return v < 0 ? QString() : values_[v];
    }
    Qt::CheckState checkState(int row) const {
        if (const Node *node = nodeAt(row); node && node->level != Level::Day) {
            const auto [first, end] = daysUnder(*node);
            int n = 0;
            for (int i = first; i < end; ++i)
                n += checked_[std::size_t(byDate_[std::size_t(i)])];
            return n == 0 ? Qt::Unchecked : n == end - first ? Qt::Checked : Qt::PartiallyChecked;
        }
        return checked(row) ? Qt::Checked : Qt::Unchecked;
    }
    int depth(int row) const {
        const Node *node = nodeAt(row);
        return node ? int(node->level) : -1;
    }
    bool isExpandable(int row) const {
        const Node *node = nodeAt(row);
        return node && node->level != Level::Day;
    }
    bool isExpanded(int row) const {
        const Node *node = nodeAt(row);
        if (!node)
            return false;
        switch (node->level) {
        case Level::Year: return openYears_.contains(years_[std::size_t(node->at)].year);
        case Level::Month: return openMonths_.contains(monthKey(months_[std::size_t(node->at)]));
        case Level::Day: break;
        }
        return false;
    }
    // Lists or hides the entries under a year or a month, as rows inserted after it or removed.
    void setExpanded(int row, bool open) {
        const Node *node = nodeAt(row);
        if (!node || node->level == Level::Day || isExpanded(row) == open)
            return;
        QSet<int> &keys = node->level == Level::Year ? openYears_ : openMonths_;
        const int key = node->level == Level::Year ? years_[std::size_t(node->at)].year
                                                   : monthKey(months_[std::size_t(node->at)]);
        if (open)
            keys.insert(key);
        else
            keys.remove(key);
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
    // The year or the month an entry is listed under; -1 for a year or outside the tree.
    int parentRow(int row) const {
        const Node *node = nodeAt(row);
        if (!node || node->level == Level::Year)
            return -1;
        for (int r = row - 1; r >= fixedCount(); --r)
            if (nodeAt(r)->level < node->level)
                return r;
        return -1;
    }
    int showEntry(const QString &t) {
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
    bool checked(int row) const {
        if (row >= 0 && row < fixedCount()) {
            switch (row) {
            case AllEntry: return !custom_ && !blanks_ && !nonBlanks_ && checkedValues_ == 0 && missing_.isEmpty();
            case CustomEntry: return custom_;
            case BlanksEntry: return blanks_;
            case NonBlanksEntry: return nonBlanks_;
            default: return !shown_.empty() && shownChecked() == int(shown_.size());
            }
        }
        const int v = valueAt(row);
        return v >= 0 && checked_[std::size_t(v)];
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row());
        if (role == Qt::CheckStateRole)
            return checkState(index.row());
        if (role == DepthRole)
            return depth(index.row());
        if (role == FoldRole)
            return isExpandable(index.row()) ? (isExpanded(index.row()) ? FoldOpen : FoldClosed) : NoFold;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void toggle(int row) {
        if (row < 0 || row >= rowCount())
            return;
        if (row == AllEntry) {
            // "(All)" clears every other check; unchecking it alone means nothing.
            if (checked(AllEntry))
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
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }

    ValueSelection selection() const {
        ValueSelection s;
        s.blanks = blanks_;
        s.nonBlanks = nonBlanks_;
        s.values = missing_;
        if (checkedValues_ > 0)
            for (qsizetype i = 0; i < values_.size(); ++i)
                if (checked_[std::size_t(i)])
                    s.values << values_[i];
        return s;
    }
    int entryOf(const QString &t) const {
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
    void group(const QList<QDate> &days) {
        byDate_.clear();
        months_.clear();
        years_.clear();
        visible_.clear();
        dated_ = !days.isEmpty() && days.size() == values_.size() &&
                 std::all_of(days.begin(), days.end(), [](const QDate &d) { return d.isValid(); });
        if (!dated_)
            return;
        byDate_.resize(std::size_t(values_.size()));
        std::iota(byDate_.begin(), byDate_.end(), 0);
        std::stable_sort(byDate_.begin(), byDate_.end(), [&days](int a, int b) { return days[a] < days[b]; });
        for (int i = 0; i < int(byDate_.size()); ++i) {
            const QDate &d = days[byDate_[std::size_t(i)]];
            if (years_.empty() || years_.back().year != d.year())
                years_.push_back({d.year(), int(months_.size()), int(months_.size())});
            if (months_.empty() || months_.back().year != d.year() || months_.back().month != d.month()) {
                months_.push_back({d.year(), d.month(), i, i});
                years_.back().endMonth = int(months_.size());
            }
            months_.back().end = i + 1;
        }
        visible_ = listed();
    }
    // The tree's entries as listed with the years and months open now.
    std::vector<Node> listed() const {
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
    // The days under a year or a month, as a range of byDate_.
    std::pair<int, int> daysUnder(const Node &node) const {
        if (node.level == Level::Month) {
            const Month &m = months_[std::size_t(node.at)];
            return {m.first, m.end};
        }
        const Year &y = years_[std::size_t(node.at)];
        return {months_[std::size_t(y.firstMonth)].first, months_[std::size_t(y.endMonth - 1)].end};
    }
    int yearOf(int year) const {
        for (int y = 0; y < int(years_.size()); ++y)
            if (years_[std::size_t(y)].year == year)
                return y;
        return -1;
    }
    int rowOf(Level level, int at) const {
        for (int i = 0; i < int(visible_.size()); ++i)
            if (visible_[std::size_t(i)].level == level && visible_[std::size_t(i)].at == at)
                return fixedCount() + i;
        return -1;
    }

    void setChecked(int v, char to) {
        char &c = checked_[std::size_t(v)];
        if (c != to)
            checkedValues_ += to ? 1 : -1;
        c = to;
    }
    int shownChecked() const {
        int n = 0;
        for (int v : shown_)
            n += checked_[std::size_t(v)];
        return n;
    }
    void narrow(const QString &text, bool within) {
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
        for (int v : from)
            if (values_[v].contains(text, Qt::CaseInsensitive))
                shown_.push_back(v);
    }

    QStringList values_;
    std::vector<char> checked_;
    int checkedValues_ = 0;
    QStringList missing_;
    bool blanks_ = false;
    bool nonBlanks_ = false;
    bool custom_ = false; // the column has a custom condition
    QString search_;
    std::vector<int> shown_; // while searching: the values shown, as indexes into values_
    bool dated_ = false;     // the values are days, listed as a tree
    std::vector<int> byDate_; // the values in the order of their days
    std::vector<Month> months_;
    std::vector<Year> years_;
    std::vector<Node> visible_; // the tree's entries as listed
    QSet<int> openYears_;       // kept by year and month while the rows change
    QSet<int> openMonths_;
};

FilterDropDown::FilterDropDown(int column, QStringList values, QList<QDate> days, const ValueSelection &selection,
                               bool custom, const GridPalette &palette, QWidget *parent)
    : QFrame(parent, Qt::Popup), column_(column),
      entries_(new Entries(std::move(values), std::move(days), selection, custom, this)),
      search_(new QLineEdit(this)), list_(new QListView(this)) {
    setObjectName(QStringLiteral("filterDropDown"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    search_->setObjectName(QStringLiteral("filterDropDownSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setFont(palette.contentFont);
    search_->installEventFilter(this);
    list_->setObjectName(QStringLiteral("filterDropDownList"));
    list_->setUniformItemSizes(true); // no measuring of every value
    list_->setModel(entries_);
    list_->setFont(palette.contentFont);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->installEventFilter(this);
    list_->setItemDelegate(new TreeIndentDelegate(list_));
    list_->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(search_);
    layout->addWidget(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        entries_->setSearch(text);
        list_->setCurrentIndex(entries_->index(0));
    });
}

FilterDropDown::~FilterDropDown() = default;

int FilterDropDown::entryCount() const {
    return entries_->rowCount();
}

QString FilterDropDown::entryText(int entry) const {
    return entries_->text(entry);
}

bool FilterDropDown::isChecked(int entry) const {
    return entries_->checkState(entry) == Qt::Checked;
}

Qt::CheckState FilterDropDown::checkState(int entry) const {
    return entries_->checkState(entry);
}

bool FilterDropDown::isExpandable(int entry) const {
    return entries_->isExpandable(entry);
}

bool FilterDropDown::isExpanded(int entry) const {
    return entries_->isExpanded(entry);
}

void FilterDropDown::setExpanded(int entry, bool expanded) {
    entries_->setExpanded(entry, expanded);
}

int FilterDropDown::showEntry(const QString &text) {
    return entries_->showEntry(text);
}

int FilterDropDown::entryOf(const QString &text) const {
    return entries_->entryOf(text);
}

ValueSelection FilterDropDown::selection() const {
    return entries_->selection();
}

void FilterDropDown::setValues(QStringList values, QList<QDate> days, const ValueSelection &selection, bool custom) {
    const QString current = entryText(list_->currentIndex().row());
    QScrollBar *scroll = list_->verticalScrollBar();
    const int scrolled = scroll->value();
    entries_->reload(std::move(values), std::move(days), selection, custom);
    list_->setCurrentIndex(entries_->index(std::max(entryOf(current), 0)));
    scroll->setValue(scrolled);
}

void FilterDropDown::toggle(int entry) {
    if (entry == CustomEntry) {
        // The dialog takes over from the list.
        const int column = column_;
        close();
        emit customRequested(column);
        return;
    }
    const bool hadCustom = entries_->checked(CustomEntry);
    const ValueSelection before = entries_->selection();
    entries_->toggle(entry);
    if (hadCustom && !entries_->checked(CustomEntry))
        emit customCleared(column_);
    const ValueSelection after = entries_->selection();
    if (after != before)
        emit selectionChanged(column_, after);
}

void FilterDropDown::popup(const QPoint &globalPos, int minWidth) {
    const int rowHeight = std::max(1, list_->sizeHintForRow(0));
    // A tree opens with its years only: room for what opening them lists.
    const int rows = std::min(entries_->isTree() ? entries_->openCount() : entryCount(), 16);
    // As wide as the first values need (measuring all of a long list would cost more than it
    // shows); a tree's days stand three steps in.
    const QFontMetrics metrics(list_->font());
    int textWidth = 0;
    for (int entry = 0; entry < std::min(entryCount(), 200); ++entry)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entryText(entry)));
    for (qsizetype v = 0; entries_->isTree() && v < std::min<qsizetype>(entries_->values().size(), 200); ++v)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entries_->values()[v]));
    const int tree = entries_->isTree() ? 3 * IndentStep : 0;
    const int width = std::min(std::max({minWidth, 180, textWidth + 48 + tree}), 480);
    resize(width, rows * rowHeight + 2 * list_->frameWidth() + search_->sizeHint().height() + 3);
    move(globalPos);
    show();
    list_->setCurrentIndex(entries_->index(0));
    list_->setFocus();
}

// A press on the mark in front of a year or a month opens or closes it and checks nothing.
bool FilterDropDown::onFoldMark(const QPoint &pos) const {
    const QModelIndex index = list_->indexAt(pos);
    if (!index.isValid() || !entries_->isExpandable(index.row()))
        return false;
    const int left = list_->visualRect(index).left() + entries_->depth(index.row()) * IndentStep;
    return pos.x() >= left && pos.x() < left + IndentStep;
}

// The keys: Up and Down walk the list, Space checks or unchecks the entry, Enter (whose checks
// are applied already) and Escape close, Tab goes between the list and the search box, and Down
// in the search box goes to the list. In a date column's tree Right opens a year or a month (or,
// open, goes to its first entry) and Left closes it (or goes to the entry it is listed under).
bool FilterDropDown::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list_->viewport()) {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return QFrame::eventFilter(watched, event);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !onFoldMark(pos))
            return QFrame::eventFilter(watched, event);
        if (type == QEvent::MouseButtonPress) {
            const int row = list_->indexAt(pos).row();
            entries_->setExpanded(row, !entries_->isExpanded(row));
            list_->setCurrentIndex(entries_->index(row));
        }
        return true;
    }
    if ((watched != list_ && watched != search_) || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: close(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (watched == list_)
            search_->setFocus(Qt::TabFocusReason);
        else
            list_->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Space:
        if (watched != list_)
            break;
        toggle(list_->currentIndex().row());
        return true;
    case Qt::Key_Down:
        if (watched != search_)
            break;
        list_->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int row = list_->currentIndex().row();
        if (watched != list_ || entries_->depth(row) < 0)
            break;
        const bool open = entries_->isExpanded(row);
        int to = row;
        if (key->key() == Qt::Key_Right) {
            if (entries_->isExpandable(row) && !open)
                entries_->setExpanded(row, true);
            else if (open)
                to = row + 1;
        } else if (open) {
            entries_->setExpanded(row, false);
        } else {
            if (const int parent = entries_->parentRow(row); parent >= 0)
                to = parent;
        }
        list_->setCurrentIndex(entries_->index(to));
        return true;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

void FilterDropDown::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace wik::grid
