#include "FilterDropDown.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <numeric>
#include <vector>

namespace wik::grid {

namespace {
enum Fixed { AllEntry, CustomEntry, BlanksEntry, NonBlanksEntry, AllShownEntry };
} // namespace

// The entries with their check marks; one flag per value, no item objects: a column of 100,000
// distinct values opens as fast as one of ten. While a search narrows the list, the values shown
// are a list of indexes into the values, and "(All shown)" joins the fixed entries.
class FilterDropDown::Entries : public QAbstractListModel {
public:
    Entries(QStringList values, const ValueSelection &selection, bool custom, QObject *parent)
        : QAbstractListModel(parent) {
        load(std::move(values), selection, custom);
    }

    void reload(QStringList values, const ValueSelection &selection, bool custom) {
        beginResetModel();
        load(std::move(values), selection, custom);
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

    int fixedCount() const { return isSearching() ? AllShownEntry + 1 : AllShownEntry; }
    int rowCount(const QModelIndex &parent = {}) const override {
        if (parent.isValid())
            return 0;
        return fixedCount() + (isSearching() ? int(shown_.size()) : int(values_.size()));
    }
    // The value an entry shows, as an index into the values; -1 for a fixed entry.
    int valueAt(int row) const {
        const int i = row - fixedCount();
        if (row < 0 || i < 0)
            return -1;
        if (isSearching())
            return i < int(shown_.size()) ? shown_[std::size_t(i)] : -1;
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
        const int v = valueAt(row);
        return v < 0 ? QString() : values_[v];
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
            return checked(index.row()) ? Qt::Checked : Qt::Unchecked;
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
};

FilterDropDown::FilterDropDown(int column, QStringList values, const ValueSelection &selection, bool custom,
                               const GridPalette &palette, QWidget *parent)
    : QFrame(parent, Qt::Popup), column_(column), entries_(new Entries(std::move(values), selection, custom, this)),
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
    return entries_->checked(entry);
}

int FilterDropDown::entryOf(const QString &text) const {
    return entries_->entryOf(text);
}

ValueSelection FilterDropDown::selection() const {
    return entries_->selection();
}

void FilterDropDown::setValues(QStringList values, const ValueSelection &selection, bool custom) {
    const QString current = entryText(list_->currentIndex().row());
    QScrollBar *scroll = list_->verticalScrollBar();
    const int scrolled = scroll->value();
    entries_->reload(std::move(values), selection, custom);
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
    const int rows = std::min(entryCount(), 16);
    // As wide as the first values need (measuring all of a long list would cost more than it
    // shows).
    const QFontMetrics metrics(list_->font());
    int textWidth = 0;
    for (int entry = 0; entry < std::min(entryCount(), 200); ++entry)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entryText(entry)));
    const int width = std::min(std::max({minWidth, 180, textWidth + 48}), 480);
    resize(width, rows * rowHeight + 2 * list_->frameWidth() + search_->sizeHint().height() + 3);
    move(globalPos);
    show();
    list_->setCurrentIndex(entries_->index(0));
    list_->setFocus();
}

// The keys: Up and Down walk the list, Space checks or unchecks the entry, Enter (whose checks
// are applied already) and Escape close, Tab goes between the list and the search box, and Down
// in the search box goes to the list.
bool FilterDropDown::eventFilter(QObject *watched, QEvent *event) {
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
