#include "DataGrid.h"

#include "CustomFilterDialog.h"
#include "FilterDropDown.h"
#include "FilterHeader.h"
#include "FilterPanel.h"
#include "GridContextMenu.h"
#include "GridNavigator.h"
#include "GridStyleSheet.h"
#include "GridTableView.h"
#include "GroupByBox.h"
#include "RowIndicator.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace wik::grid {

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), model_(new GridViewModel(this)), groupByBox_(new GroupByBox(this)),
      view_(new GridTableView(this, this)), header_(new FilterHeader(view_)),
      indicator_(new RowIndicator(view_)), panel_(new FilterPanel(this)), navigator_(new GridNavigator(this)) {
    view_->setObjectName(QStringLiteral("gridView"));
    view_->setHorizontalHeader(header_);
    view_->setVerticalHeader(indicator_);
    view_->setGridModel(model_);
    setFocusProxy(view_);
    contextMenu_ = new GridContextMenu(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupByBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(panel_);
    layout->addWidget(navigator_);

    palette_ = GridPalette::resolve(nullptr, QApplication::palette(), QApplication::font());
    applyPalette();

    connect(header_, &FilterHeader::filterTextChanged, this, [this](int column, const QString &text) {
        const QScopedValueRollback<bool> typing(typing_, true);
        if (model_->setFilterText(column, text))
            afterFilterChange();
    });
    connect(header_, &FilterHeader::filterDateChanged, this, [this](int column, const QDate &date) {
        if (model_->setFilterDate(column, date))
            afterFilterChange();
    });
    connect(header_, &FilterHeader::dropDownRequested, this, &DataGrid::openFilterDropDown);
    // The texts a filter text box matches are read when the operator enters it, so that the
    // first keystroke filters as fast as the others.
    connect(header_, &FilterHeader::editorEntered, model_, &GridViewModel::readFilterTexts);
    connect(header_, &FilterHeader::sortRequested, this, &DataGrid::sortByClick);
    connect(model_, &GridViewModel::filterChanged, this, &DataGrid::showFilterState);
    connect(panel_, &FilterPanel::enabledToggled, this, &DataGrid::setFilterEnabled);
    connect(panel_, &FilterPanel::clearRequested, this, &DataGrid::clearFilter);
    connect(panel_, &FilterPanel::recentChosen, this, &DataGrid::applyRecentFilter);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    connect(view_, &GridTableView::groupExpandRequested, this, &DataGrid::setGroupExpandedAt);
    // A row's mark is read from its values: a row that changed in place shows its mark again
    // (the indicator, a header, repaints by itself only when sections come, go or move); the
    // other rows' marks stay as painted.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (indicator_->hasMarkFunction())
                    indicator_->updateRows(topLeft.row(), bottomRight.row());
            });
    connect(model_, &GridViewModel::tableAboutToChange, this, [this] { tableChanging_ = true; });
    connect(model_, &GridViewModel::tableChanged, this, [this] { tableChanging_ = false; });
    connect(model_, &GridViewModel::sourceRowsReset, this, &DataGrid::onSourceRowsReset);
    connect(model_, &GridViewModel::sourceRowsAboutToChange, this, &DataGrid::onSourceRowsAboutToChange);
    connect(model_, &GridViewModel::sourceRowsChanged, this, &DataGrid::onSourceRowsChanged);
    connect(groupByBox_, &GroupByBox::groupRequested, this, &DataGrid::groupBy);
    connect(groupByBox_, &GroupByBox::ungroupRequested, this, &DataGrid::ungroup);
    connect(groupByBox_, &GroupByBox::orderToggled, this,
            [this](int column) { sortByClick(column, Qt::NoModifier); });
    connect(navigator_, &GridNavigator::firstRequested, this, &DataGrid::GotoFirst);
    connect(navigator_, &GridNavigator::lastRequested, this, &DataGrid::GotoLast);
    connect(navigator_, &GridNavigator::nextRequested, this, [this] { GotoNext(); });
    connect(navigator_, &GridNavigator::priorRequested, this, [this] { GotoPrior(); });
    connect(navigator_, &GridNavigator::nextPageRequested, this, [this] {
        const int p = model_->filteredPosition(focused_);
        moveToPosition(p < 0 ? model_->insertionPosition(focused_) : p + pageRows());
    });
    connect(navigator_, &GridNavigator::priorPageRequested, this, [this] {
        const int p = model_->filteredPosition(focused_);
        moveToPosition((p < 0 ? model_->insertionPosition(focused_) : p) - pageRows());
    });
    // The focused row changes colour when the focus enters or leaves the grid.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if ((old && isAncestorOf(old)) || (now && isAncestorOf(now)))
            view_->viewport()->update();
    });
}

namespace {

// Repaints the table rows `a` and `b` across the viewport's width (-1: none).
void repaintRows(QTableView *view, int a, int b) {
    QWidget *viewport = view->viewport();
    for (const int row : {a, b}) {
        if (row < 0 || row >= view->model()->rowCount())
            continue;
        const int top = view->rowViewportPosition(row);
        if (top < -view->rowHeight(row) || top > viewport->height())
            continue;
        viewport->update(QRect(0, top, viewport->width(), view->rowHeight(row)));
    }
}

} // namespace

DataGrid::~DataGrid() {
    // The children give up the focus while they go; the grid is no longer there to repaint.
    disconnect(focusWatch_);
}

void DataGrid::setSourceModel(QAbstractItemModel *model) {
    model_->setSourceModel(model);
    onSourceRowsReset();
}

QAbstractItemModel *DataGrid::sourceModel() const {
    return model_->sourceModel();
}

void DataGrid::setColumns(const QList<GridColumn> &columns) {
    model_->setColumns(columns);
    // New columns start without filters: fresh editors.
    if (dropDown_)
        dropDown_->close();
    if (customDialog_)
        customDialog_->close();
    header_->setEditorColumns(columns);
    showFilterState();
    for (int i = 0; i < columns.size(); ++i)
        header_->resizeSection(i, columns[i].width > 0 ? columns[i].width : defaultColumnWidth_);
    currentGroupPath_.clear();
    updateGroupingViews();
    syncView();
}

const QList<GridColumn> &DataGrid::columns() const {
    return model_->columns();
}

void DataGrid::setStyleSheet(const GridStyleSheet *sheet) {
    sheet_ = sheet;
    palette_ = GridPalette::resolve(sheet, QApplication::palette(), QApplication::font());
    applyPalette();
}

void DataGrid::applyPalette() {
    view_->setGridPalette(palette_);
    header_->setGridPalette(palette_);
    indicator_->setGridPalette(palette_);
    panel_->setGridPalette(palette_);
    groupByBox_->setGridPalette(palette_);
}

void DataGrid::setFocusedSourceRow(int sourceRow) {
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    if (sourceRow < 0 || sourceRow >= rows)
        sourceRow = -1;
    if (sourceRow != focused_) {
        focusRow(sourceRow);
        syncView();
        return;
    }
    // The same row again (the owner re-read its rows): the selection and the scroll position
    // stay as the operator left them.
    syncMarks();
}

void DataGrid::focusRow(int sourceRow) {
    focused_ = sourceRow;
    eof_ = false;
    currentGroupPath_.clear();
    if (sourceRow >= 0)
        model_->revealSourceRow(sourceRow);
}

void DataGrid::moveFocusTo(int sourceRow) {
    const bool changed = sourceRow != focused_;
    focusRow(sourceRow);
    syncView();
    if (changed)
        emit focusedSourceRowChanged(sourceRow);
}

void DataGrid::moveToPosition(int position) {
    const int count = model_->filteredCount();
    if (count == 0)
        return;
    moveFocusTo(model_->filteredSourceRow(std::clamp(position, 0, count - 1)));
}

int DataGrid::pageRows() const {
    const int h = std::max(1, view_->verticalHeader()->defaultSectionSize());
    return std::max(1, view_->viewport()->height() / h);
}

int DataGrid::FilteredRecordCount() const {
    return model_->filteredCount();
}

void DataGrid::GotoFirst() {
    if (model_->filteredCount() == 0) {
        eof_ = true;
        return;
    }
    moveFocusTo(model_->filteredSourceRow(0));
}

bool DataGrid::GotoNext() {
    int next = 0;
    if (focused_ >= 0) {
        const int p = model_->filteredPosition(focused_);
        // A focused row the filter hides (its values changed) is followed by the first row after
        // its place in the grid's order.
        next = p >= 0 ? p + 1 : model_->insertionPosition(focused_);
    }
    if (next >= model_->filteredCount()) {
        eof_ = true;
        return false;
    }
    moveFocusTo(model_->filteredSourceRow(next));
    return true;
}

bool DataGrid::GotoPrior() {
    if (focused_ < 0)
        return false;
    const int p = model_->filteredPosition(focused_);
    const int prior = (p >= 0 ? p : model_->insertionPosition(focused_)) - 1;
    if (prior < 0 || prior >= model_->filteredCount())
        return false;
    moveFocusTo(model_->filteredSourceRow(prior));
    return true;
}

void DataGrid::GotoLast() {
    moveToPosition(model_->filteredCount() - 1);
}

bool DataGrid::IsEof() const {
    return eof_ || model_->filteredCount() == 0;
}

void DataGrid::setRowMarks(RowMarkFunction marks) {
    if (!marks) {
        indicator_->setMarkFunction({});
        return;
    }
    indicator_->setMarkFunction([this, marks = std::move(marks)](int row) {
        const int sourceRow = model_->sourceRowAt(row);
        return sourceRow < 0 ? RowMark{} : marks(sourceRow);
    });
}

void DataGrid::setSortColumns(const QList<SortColumn> &columns) {
    model_->setSortColumns(columns);
    currentGroupPath_.clear();
    updateGroupingViews();
    followTableChange();
}

QList<SortColumn> DataGrid::sortColumns() const {
    return model_->sortColumns();
}

void DataGrid::sortByClick(int column, Qt::KeyboardModifiers modifiers) {
    if (column < 0 || column >= columns().size())
        return;
    const auto flip = [](Qt::SortOrder o) {
        return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    QList<SortColumn> groups = model_->groupColumns();
    for (SortColumn &g : groups) {
        if (g.column == column) {
            if (!(modifiers & Qt::ControlModifier)) {
                g.order = flip(g.order);
                setGroupColumns(groups);
            }
            return;
        }
    }
    QList<SortColumn> sort = model_->sortColumns();
    const auto it = std::find_if(sort.begin(), sort.end(), [column](const SortColumn &s) { return s.column == column; });
    if (modifiers & Qt::ControlModifier) {
        if (it != sort.end())
            sort.erase(it);
    } else if (modifiers & Qt::ShiftModifier) {
        if (it != sort.end())
            it->order = flip(it->order);
        else
            sort.append({column, Qt::AscendingOrder});
    } else {
        const Qt::SortOrder order = it != sort.end() ? flip(it->order) : Qt::AscendingOrder;
        sort = {{column, order}};
    }
    setSortColumns(sort);
}

void DataGrid::groupBy(int column, int level) {
    if (column < 0 || column >= columns().size())
        return;
    QList<SortColumn> groups = model_->groupColumns();
    SortColumn entry{column, Qt::AscendingOrder};
    const auto it = std::find_if(groups.begin(), groups.end(), [column](const SortColumn &s) { return s.column == column; });
    if (it != groups.end()) {
        entry = *it;
        groups.erase(it);
    }
    if (level < 0 || level > groups.size())
        level = int(groups.size());
    groups.insert(level, entry);
    setGroupColumns(groups);
}

void DataGrid::ungroup(int column) {
    QList<SortColumn> groups = model_->groupColumns();
    groups.removeIf([column](const SortColumn &s) { return s.column == column; });
    setGroupColumns(groups);
}

void DataGrid::setGroupColumns(const QList<SortColumn> &columns) {
    model_->setGroupColumns(columns, focused_);
    currentGroupPath_.clear();
    if (focused_ >= 0)
        model_->revealSourceRow(focused_);
    updateGroupingViews();
    followTableChange();
}

QList<SortColumn> DataGrid::groupColumns() const {
    return model_->groupColumns();
}

void DataGrid::setGroupExpandedAt(int row, bool expanded) {
    const int group = model_->groupAt(row);
    if (group < 0)
        return;
    model_->setGroupExpanded(group, expanded);
    setCurrentGroup(group); // the operator stays on the group row
    followTableChange();
}

void DataGrid::setAllGroupsExpanded(bool expanded) {
    model_->setAllGroupsExpanded(expanded);
    currentGroupPath_.clear();
    followTableChange();
}

void DataGrid::updateGroupingViews() {
    QList<GroupByBox::Button> buttons;
    for (const SortColumn &g : model_->groupColumns())
        buttons.append({g.column, model_->columnCaption(g.column), g.order});
    groupByBox_->setButtons(buttons);
    header_->setSortColumns(model_->groupColumns() + model_->sortColumns());
}

int DataGrid::currentGroup() const {
    return currentGroupPath_.isEmpty() ? -1 : model_->groupOfPath(currentGroupPath_);
}

void DataGrid::setCurrentGroup(int group) {
    if (group >= 0 && group < model_->groupCount())
        currentGroupPath_ = model_->groupPath(group);
    else
        currentGroupPath_.clear();
}

// The table row that shows the focus: the current group's row, or the focused data row's (its
// own or its collapsed group's); -1 when the focused row does not pass the filter.
int DataGrid::focusedViewRow() {
    int row = -1;
    if (const int group = currentGroup(); group >= 0)
        row = model_->groupRow(group);
    if (row < 0) {
        currentGroupPath_.clear();
        row = model_->rowShowing(focused_);
    }
    return row;
}

// The column the current cell stands in: the operator's, else the leftmost one shown.
int DataGrid::currentCellColumn() const {
    if (currentColumn_ >= 0 && currentColumn_ < model_->columnCount())
        return currentColumn_;
    return std::max(0, header_->logicalIndexAt(0));
}

// The indicator and the navigator follow the table row that shows the focus.
void DataGrid::markRow(int row) {
    const int wasMarked = indicator_->markedRow();
    indicator_->setMarkedRow(row);
    const int p = model_->filteredPosition(focused_);
    navigator_->setPosition(p >= 0 ? p + 1 : 0, model_->filteredCount());
    // Only the rows whose look the move changed repaint (the one marked before and the one
    // marked now); a walk over a long list moves the mark once per row. Without a move nothing
    // repaints: a row whose values changed repaints as such.
    if (wasMarked != row)
        repaintRows(view_, wasMarked, row);
}

void DataGrid::syncView() {
    const QScopedValueRollback<bool> guard(syncing_, true);
    const int row = focusedViewRow();
    QItemSelectionModel *selection = view_->selectionModel();
    if (row < 0 || model_->columnCount() == 0) {
        selection->clear();
    } else {
        const int column = currentCellColumn();
        const QModelIndex index = model_->index(row, column);
        // Bring the row into view without scrolling sideways away from the columns being read.
        QScrollBar *sideways = view_->horizontalScrollBar();
        const int keep = sideways->value();
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(index);
        sideways->setValue(keep);
    }
    markRow(row);
}

void DataGrid::followTableChange() {
    syncMarks();
    const int row = indicator_->markedRow();
    if (row < 0 || model_->columnCount() == 0)
        return;
    const int top = view_->rowViewportPosition(row);
    if (top >= 0 && top + view_->rowHeight(row) <= view_->viewport()->height())
        return;
    QScrollBar *sideways = view_->horizontalScrollBar();
    const int keep = sideways->value();
    view_->scrollTo(model_->index(row, currentCellColumn()));
    sideways->setValue(keep);
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current) {
    if (syncing_ || sourceChanging_ || tableChanging_ || !current.isValid())
        return;
    currentColumn_ = current.column();
    const int row = current.row();
    const int group = model_->groupAt(row);
    if (group >= 0) {
        // On a group row the focused data row (and the owner's current row) stays.
        setCurrentGroup(group);
        indicator_->setMarkedRow(row);
        return;
    }
    currentGroupPath_.clear();
    const int sourceRow = model_->sourceRowAt(row);
    indicator_->setMarkedRow(row);
    if (sourceRow == focused_)
        return;
    focused_ = sourceRow;
    eof_ = false;
    const int p = model_->filteredPosition(focused_);
    navigator_->setPosition(p >= 0 ? p + 1 : 0, model_->filteredCount());
    emit focusedSourceRowChanged(sourceRow);
}

void DataGrid::onSourceRowsAboutToChange() {
    // Rows come, go or move: the focused row is followed through the change, and the view's
    // current row moving meanwhile is no operator move.
    focusedPin_ = focused_ >= 0 && sourceModel() ? QPersistentModelIndex(sourceModel()->index(focused_, 0))
                                                 : QPersistentModelIndex();
    sourceChanging_ = true;
}

void DataGrid::onSourceRowsChanged() {
    sourceChanging_ = false;
    if (focused_ >= 0)
        focused_ = focusedPin_.isValid() ? focusedPin_.row() : -1;
    focusedPin_ = QPersistentModelIndex();
    syncMarks();
    refreshDropDown();
}

// position stay, unless the focused row itself has to become the current one again.
void DataGrid::syncMarks() {
    const QScopedValueRollback<bool> guard(syncing_, true);
    const int row = focusedViewRow();
    QItemSelectionModel *selection = view_->selectionModel();
    if (row < 0) {
        // The focused row left the filter: it stays focused, unmarked; the other selected rows stay.
        if (selection->currentIndex().isValid())
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (selection->currentIndex().row() != row && model_->columnCount() > 0) {
        const int column = currentCellColumn();
        selection->setCurrentIndex(model_->index(row, column),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    markRow(row);
}

void DataGrid::onSourceRowsReset() {
    // The owner re-read its rows: until it says which row is current, the same row number stays
    // focused when there still is one, and a group row the operator stood on stays current while
    // a group with its values is there.
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    if (focused_ >= rows)
        focused_ = -1;
    eof_ = false;
    syncView();
    refreshDropDown();
}

} // namespace wik::grid
