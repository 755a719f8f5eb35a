/*
 * A popup frame for one column's header filter, with a search box above a list view of a
 * DropDownEntries model that the frame owns. Clicks, Space and presses on a fold mark reach the
 * model through toggle or setExpanded. toggle compares the selection before and after a change to
 * decide whether to emit selectionChanged or customCleared, and the custom entry instead closes
 * the popup and emits customRequested. Typing in the search box narrows the model and makes the
 * first entry current again. setValues reloads the model but keeps the current entry, found again
 * by its text, and the scroll position.
 */
#include "FilterDropDown.h"

#include "DropDownEntries.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace wik::grid {

namespace {
using enum DropDownEntries::Fixed;
using enum DropDownEntries::Fold;
constexpr int DepthRole = DropDownEntries::DepthRole;
constexpr int FoldRole = DropDownEntries::FoldRole;
constexpr int IndentStep = 16; // pixels per level, and the width of the fold mark

// The fold mark in front of a year or a month and the indent of each level; the flat list of any
// other column draws as before.
class TreeIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // A depth below zero marks an entry outside any tree, such as a fixed entry, a flat column
        // or a search result, and it is drawn as an ordinary item.
        const int depth = index.data(DepthRole).toInt();
        if (depth < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        const int fold = index.data(FoldRole).toInt();
        if (fold != NoFold) {
            QStyleOption mark;
            // The mark takes the slot at the start of its level. For example, a month at depth 1
            // in a row starting at x 0 draws its mark over x 16 to 32, which onFoldMark must
            // match.
            mark.rect = QRect(option.rect.left() + depth * IndentStep, option.rect.top(),
                              IndentStep, option.rect.height());
            mark.palette = option.palette;
            mark.state = QStyle::State_Enabled;
            // Without a widget there is no style to draw the mark with, but the text below is
            // still indented.
            QStyle *style = option.widget ? option.widget->style() : nullptr;
            if (style)
                style->drawPrimitive(fold == FoldOpen ? QStyle::PE_IndicatorArrowDown
                                                      : QStyle::PE_IndicatorArrowRight,
                                     &mark, painter, option.widget);
        }
        // The text starts after the mark's slot. Days have no mark but keep this indent, so a day
        // at depth 2 starts at x 48 under its month's text.
        item.rect.setLeft(option.rect.left() + (depth + 1) * IndentStep);
        QStyledItemDelegate::paint(painter, item, index);
    }
};
} // namespace

// The entries, the search box and the list are all children of the frame, which deletes itself on
// close, so all of them go with it.
FilterDropDown::FilterDropDown(int column, QStringList values, QList<QDate> days, bool blankRows,
                               const ValueSelection &selection, bool custom,
                               const GridPalette &palette, QWidget *parent)
    : QFrame(parent, Qt::Popup), column_(column),
      entries_(new DropDownEntries(std::move(values), std::move(days), blankRows, selection,
                                   custom, this)),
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
    // Mouse presses arrive at the viewport rather than at the list, so the fold marks are caught
    // here.
    list_->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(search_);
    layout->addWidget(list_);
    // The filter swallows presses and releases on a fold mark, so opening a year or a month never
    // also toggles its check.
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex &index) { toggle(index.row()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        entries_->setSearch(text);
        // The old current row may now point at a different entry or at none, so the first entry
        // becomes current.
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

void FilterDropDown::setValues(QStringList values, QList<QDate> days, bool blankRows,
                               const ValueSelection &selection, bool custom) {
    // The current entry is remembered by its text because a reload can renumber the rows. If that
    // text is gone, a result below zero is raised to 0 by the max.
    const QString current = entryText(list_->currentIndex().row());
    QScrollBar *scroll = list_->verticalScrollBar();
    const int scrolled = scroll->value();
    entries_->reload(std::move(values), std::move(days), blankRows, selection, custom);
    list_->setCurrentIndex(entries_->index(std::max(entryOf(current), 0)));
    scroll->setValue(scrolled);
}

void FilterDropDown::toggle(int entry) {
    // The custom entry has no check to flip. The popup closes and asks for the dialog instead.
    if (entry == CustomEntry) {
        // The dialog takes over from the list.
        const int column = column_;
        close();
        emit customRequested(column);
        return;
    }
    // Toggling another entry can drop the custom check in the model, and customCleared is emitted
    // only when it was checked before and is not checked now.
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
    // The max keeps the height from being zero or less.
    const int rowHeight = std::max(1, list_->sizeHintForRow(0));
    // A tree opens with its years only: room for what opening them lists.
    const int rows = std::min(entries_->isTree() ? entries_->openCount() : entryCount(), 16);
    // As wide as the first values need (measuring all of a long list would cost more than it
    // shows); a tree's days stand three steps in.
    const QFontMetrics metrics(list_->font());
    int textWidth = 0;
    for (int entry = 0; entry < std::min(entryCount(), 200); ++entry)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entryText(entry)));
    // A tree opens showing only its years, so the first day texts are measured as well, since they
    // appear once a month is opened.
    for (qsizetype v = 0;
         entries_->isTree() && v < std::min<qsizetype>(entries_->values().size(), 200); ++v)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entries_->values()[v]));
    const int tree = entries_->isTree() ? 3 * IndentStep : 0;
    // Example: with minWidth 100, textWidth 90 and a tree, 90 + 48 + 48 = 186, which beats both
    // 100 and 180 and stays under the cap of 480.
    const int width = std::min(std::max({minWidth, 180, textWidth + 48 + tree}), 480);
    // The 3 extra pixels are the layout's top and bottom margins of 1 each plus its spacing of 1.
    resize(width, rows * rowHeight + 2 * list_->frameWidth() + search_->sizeHint().height() + 3);
    move(globalPos);
    show();
    // The list takes focus with the first entry current, so the keys work at once.
    list_->setCurrentIndex(entries_->index(0));
    list_->setFocus();
}

// A press on the mark in front of a year or a month opens or closes it and checks nothing.
bool FilterDropDown::onFoldMark(const QPoint &pos) const {
    const QModelIndex index = list_->indexAt(pos);
    if (!index.isValid() || !entries_->isExpandable(index.row()))
        return false;
    // This span must match the slot that TreeIndentDelegate draws the mark in, depth times
    // IndentStep from the item's left edge.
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
        // Other buttons, and presses outside a mark, pass through to the list's own handling.
        if (mouse->button() != Qt::LeftButton || !onFoldMark(pos))
            return QFrame::eventFilter(watched, event);
        // Only the press acts. The release and double-click on a mark are swallowed too, so
        // clicked never fires for it.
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
    case Qt::Key_Enter:
        close();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab only moves between these two widgets and never leaves the popup.
        if (watched == list_)
            search_->setFocus(Qt::TabFocusReason);
        else
            list_->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Space:
        // In the search box, Space types a space as usual.
        if (watched != list_)
            break;
        toggle(list_->currentIndex().row());
        return true;
    case Qt::Key_Down:
        // In the list, Down passes on so the view walks down the list.
        if (watched != search_)
            break;
        list_->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int row = list_->currentIndex().row();
        // Outside the tree, for example while searching, the arrows keep their usual meaning,
        // including moving the cursor in the search box.
        if (watched != list_ || entries_->depth(row) < 0)
            break;
        const bool open = entries_->isExpanded(row);
        int to = row;
        // The entries under an open year or month are inserted straight after it, so row + 1 is
        // its first entry. Right on a day stays where it is.
        if (key->key() == Qt::Key_Right) {
            if (entries_->isExpandable(row) && !open)
                entries_->setExpanded(row, true);
            else if (open)
                to = row + 1;
        } else if (open) {
            entries_->setExpanded(row, false);
        } else {
            // A year has no parent row, so Left on a closed year leaves the current entry where it
            // is.
            if (const int parent = entries_->parentRow(row); parent >= 0)
                to = parent;
        }
        list_->setCurrentIndex(entries_->index(to));
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void FilterDropDown::keyPressEvent(QKeyEvent *event) {
    // Escape can also reach the frame itself when it is pressed while neither watched widget has
    // focus.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace wik::grid
