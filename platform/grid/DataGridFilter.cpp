// The grid's filter as the operator sets it: the filter row's texts and dates, the header
// drop-downs and their "(Custom...)" dialog, the panel's switch, clear button and recent filters,
// and what the grid does after each new condition.
#include "DataGrid.h"

#include "CustomFilterDialog.h"
#include "DateEdit.h"
#include "FilterDropDown.h"
#include "FilterHeader.h"
#include "FilterPanel.h"

#include <QLineEdit>

namespace wik::grid {

void DataGrid::setFilterText(int column, const QString &text) {
    if (QLineEdit *e = header_->editor(column))
        e->setText(text); // the editor applies it, as typed
}

QString DataGrid::filterText(int column) const {
    return model_->filterText(column);
}

void DataGrid::setFilterDate(int column, const QDate &date) {
    if (DateEdit *d = header_->dateEditor(column))
        d->setDate(date); // the box applies it, as picked
}

QDate DataGrid::filterDate(int column) const {
    return model_->filterDate(column);
}

void DataGrid::setFilterValues(int column, const ValueSelection &selection) {
    if (model_->setFilterValues(column, selection))
        afterFilterChange();
}

ValueSelection DataGrid::filterValues(int column) const {
    return model_->filterValues(column);
}

void DataGrid::setFilterCustom(int column, const CustomCondition &condition) {
    if (model_->setFilterCustom(column, condition))
        afterFilterChange();
}

CustomCondition DataGrid::filterCustom(int column) const {
    return model_->filterCustom(column);
}

CustomFilterDialog *DataGrid::openCustomFilter(int column) {
    if (column < 0 || column >= model_->columnCount() || !header_->isEnabled())
        return nullptr;
    closeFilterPopups();
    const bool dateColumn = isDateColumn(column);
    auto *dialog = new CustomFilterDialog(column, model_->columnCaption(column), dateColumn,
                                          dateColumn ? QStringList() : model_->distinctValues(column),
                                          model_->filterCustom(column), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { setFilterCustom(dialog->column(), dialog->condition()); });
    customDialog_ = dialog;
    dialog->open();
    return dialog;
}

void DataGrid::setFilterEnabled(bool enabled) {
    if (model_->setFilterEnabled(enabled))
        afterFilterChange();
}

bool DataGrid::isFilterEnabled() const {
    return model_->isFilterEnabled();
}

void DataGrid::closeFilterPopups() {
    if (dropDown_)
        dropDown_->close();
    if (customDialog_)
        customDialog_->close();
}

bool DataGrid::isDateColumn(int column) const {
    const DisplayKind kind = model_->columns()[column].kind;
    return kind == DisplayKind::ShortDate || kind == DisplayKind::DateTime;
}

void DataGrid::clearFilter() {
    closeFilterPopups();
    const bool changed = model_->clearFilter();
    header_->clearEditors(); // the conditions are gone already: emptying the editors changes nothing
    if (changed)
        afterFilterChange();
}

// A date or date-time column's drop-down lists its days under their years and months.
QList<QDate> DataGrid::daysOf(int column) const {
    return isDateColumn(column) ? model_->distinctDays(column) : QList<QDate>();
}

FilterDropDown *DataGrid::openFilterDropDown(int column) {
    if (column < 0 || column >= model_->columnCount() || !header_->isEnabled())
        return nullptr;
    if (dropDown_)
        dropDown_->close();
    auto *list = new FilterDropDown(column, model_->distinctValues(column), daysOf(column), model_->hasBlanks(column),
                                    model_->filterValues(column),
                                    !model_->filterCustom(column).isEmpty(), palette_, this);
    connect(list, &FilterDropDown::selectionChanged, this, &DataGrid::setFilterValues);
    connect(list, &FilterDropDown::customCleared, this, [this](int c) { setFilterCustom(c, {}); });
    // Queued: the list is closing when it asks.
    connect(list, &FilterDropDown::customRequested, this, &DataGrid::openCustomFilter, Qt::QueuedConnection);
    dropDown_ = list;
    const int x = header_->sectionViewportPosition(column);
    const QPoint at = header_->viewport()->mapToGlobal(QPoint(x, header_->viewport()->height()));
    list->popup(at, header_->sectionSize(column));
    return list;
}

void DataGrid::showFilterState() {
    rememberFilter();
    panel_->setFilter(model_->hasFilter() ? model_->filterDescription() : QString(), model_->isFilterEnabled());
    QSet<int> withValues;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->hasFilterValues(c))
            withValues.insert(c);
    header_->setValueFilteredColumns(withValues);
}

void DataGrid::rememberFilter() {
    if (model_->hasFilter())
        recent_.remember(model_->filterDescription(), model_->filterState(), typing_);
    panel_->setRecentFilters(recent_.descriptions());
}

QStringList DataGrid::recentFilters() const {
    return recent_.descriptions();
}

void DataGrid::applyRecentFilter(int index) {
    if (index < 0 || index >= recent_.count())
        return;
    const GridFilter::State state = recent_.state(index);
    if (dropDown_)
        dropDown_->close();
    const bool changed = model_->setFilterState(state);
    // The editors show the texts and dates again; the filter holds them already, so they
    // change nothing more.
    for (int column = 0; column < int(state.columns.size()) && column < model_->columnCount(); ++column) {
        if (DateEdit *d = header_->dateEditor(column))
            d->setDate(state.columns[std::size_t(column)].date);
        else if (QLineEdit *e = header_->editor(column))
            e->setText(state.columns[std::size_t(column)].text);
    }
    if (changed)
        afterFilterChange();
    showFilterState();
}

void DataGrid::afterFilterChange() {
    currentGroupPath_.clear();
    if (focused_ >= 0 && model_->filteredPosition(focused_) >= 0) {
        followTableChange();
        return;
    }
    // The focused row no longer passes: the focus goes to the first row that does.
    moveFocusTo(model_->filteredCount() ? model_->filteredSourceRow(0) : -1);
}

// An open drop-down lists the values the rows show now, with the checks the filter holds.
void DataGrid::refreshDropDown() {
    if (!dropDown_)
        return;
    const int column = dropDown_->column();
    dropDown_->setValues(model_->distinctValues(column), daysOf(column), model_->hasBlanks(column),
                         model_->filterValues(column),
                         !model_->filterCustom(column).isEmpty());
}

// The marks follow the focused row where the table moved it; the selection and the scroll

} // namespace wik::grid
