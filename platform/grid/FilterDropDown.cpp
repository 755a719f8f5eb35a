#include "FilterDropDown.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <vector>

namespace wik::grid {

namespace {
constexpr int fixedEntries = 3; // "(All)", "(Blanks)", "(Non blanks)"
}

// The entries with their check marks; one flag per value, no item objects: a column of 100,000
// distinct values opens as fast as one of ten.
class FilterDropDown::Entries : public QAbstractListModel {
public:
    Entries(QStringList values, const ValueSelection &selection, QObject *parent) : QAbstractListModel(parent) {
        load(std::move(values), selection);
    }

    void reload(QStringList values, const ValueSelection &selection) {
        beginResetModel();
        load(std::move(values), selection);
        endResetModel();
    }

    void load(QStringList values, const ValueSelection &selection) {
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

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : fixedEntries + int(values_.size());
    }
    QString text(int row) const {
        switch (row) {
        case 0: return QStringLiteral("(All)");
        case 1: return QStringLiteral("(Blanks)");
        case 2: return QStringLiteral("(Non blanks)");
        default: return values_.value(row - fixedEntries);
        }
    }
    bool checked(int row) const {
        switch (row) {
        case 0: return !blanks_ && !nonBlanks_ && checkedValues_ == 0 && missing_.isEmpty();
        case 1: return blanks_;
        case 2: return nonBlanks_;
        default:
            return row - fixedEntries < int(checked_.size()) && checked_[std::size_t(row - fixedEntries)];
        }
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
        if (row == 0) {
            // "(All)" clears every other check; unchecking it alone means nothing.
            if (checked(0))
                return;
            blanks_ = nonBlanks_ = false;
            std::fill(checked_.begin(), checked_.end(), 0);
            checkedValues_ = 0;
            missing_.clear();
        } else if (row == 1) {
            blanks_ = !blanks_;
        } else if (row == 2) {
            nonBlanks_ = !nonBlanks_;
        } else {
            char &c = checked_[std::size_t(row - fixedEntries)];
            c = !c;
            checkedValues_ += c ? 1 : -1;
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
        for (int row = 0; row < fixedEntries; ++row)
            if (text(row) == t)
                return row;
        const qsizetype i = values_.indexOf(t);
        return i < 0 ? -1 : fixedEntries + int(i);
    }

private:
    QStringList values_;
    std::vector<char> checked_;
    int checkedValues_ = 0;
    QStringList missing_;
    bool blanks_ = false;
    bool nonBlanks_ = false;
};

FilterDropDown::FilterDropDown(int column, QStringList values, const ValueSelection &selection,
                               const GridPalette &palette, QWidget *parent)
    : QFrame(parent, Qt::Popup), column_(column), entries_(new Entries(std::move(values), selection, this)),
      list_(new QListView(this)) {
    setObjectName(QStringLiteral("filterDropDown"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    list_->setObjectName(QStringLiteral("filterDropDownList"));
    list_->setUniformItemSizes(true); // no measuring of every value
    list_->setModel(entries_);
    list_->setFont(palette.contentFont);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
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

void FilterDropDown::setValues(QStringList values, const ValueSelection &selection) {
    const QString current = entryText(list_->currentIndex().row());
    QScrollBar *scroll = list_->verticalScrollBar();
    const int scrolled = scroll->value();
    entries_->reload(std::move(values), selection);
    list_->setCurrentIndex(entries_->index(std::max(entryOf(current), 0)));
    scroll->setValue(scrolled);
}

void FilterDropDown::toggle(int entry) {
    const ValueSelection before = entries_->selection();
    entries_->toggle(entry);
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
    resize(width, rows * rowHeight + 2 * list_->frameWidth() + 2);
    move(globalPos);
    show();
    list_->setCurrentIndex(entries_->index(0));
    list_->setFocus();
}

bool FilterDropDown::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            toggle(list_->currentIndex().row());
            return true;
        }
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
