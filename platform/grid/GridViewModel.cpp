/*
 * Presents a source item model as a flat, read-only table built in stages: the filter stage
 * decides which source rows pass, `order_` puts every source row in the grid's order, `filtered_`
 * keeps the passing rows in that order, `groups_` groups them, and `rows_` lays out the table
 * rows. In `rows_`, an item of zero or more is a source row, and group g is stored as -g-1. Each
 * stage feeds the next: `rebuildFromSource` refills all of them and `regroup` rebuilds the last
 * three. The stages also follow a single source edit in place and announce only the difference.
 * Operator changes run through `relayout`, which compares the old table rows with the new ones.
 */
#include "GridViewModel.h"

#include "MessageSink.h"

namespace wik::grid {

namespace {
// A sentinel item that names neither a source row nor a group; `data` and `groupAt` check for it
// before reading a negative item as a group.
constexpr int gone = TableRows::gone;
} // namespace

// The filter and order stages read typed values through `value`. The filter keeps a pointer to the
// order's collator, so both compare texts alike, and the filter cannot outlive `order_`.
GridViewModel::GridViewModel(QObject *parent)
    : QAbstractTableModel(parent), filter_([this](int row, int column) { return value(row, column); }),
      order_([this](int row, int column) { return value(row, column); }) {
    filter_.setCollator(&order_.collator());
}

GridViewModel::~GridViewModel() = default;

// A new source changes every row, so all stages are rebuilt inside one model reset; views never
// see a half-built table.
void GridViewModel::setSourceModel(QAbstractItemModel *model) {
    beginResetModel();
    source_ = model;
    watch_.watch(model, this, *this);
    rebuildFromSource();
    endResetModel();
}

// Sort and group settings name columns by index, so they are dropped along with the expanded group
// paths. Every group of the new columns starts closed.
void GridViewModel::setColumns(const QList<GridColumn> &columns) {
    beginResetModel();
    columns_ = columns;
    formatters_.clear();
    for (const GridColumn &c : columns_)
        formatters_.emplace_back(c);
    filter_.setColumns(columns_);
    order_.setSortColumns({});
    order_.setGroupColumns({});
    groups_.forgetExpanded();
    rebuildFromSource();
    endResetModel();
}

// An empty caption falls back to the source's header for the mapped source column; without a
// source it stays empty.
QString GridViewModel::columnCaption(int column) const {
    if (column < 0 || column >= columns_.size())
        return {};
    const GridColumn &c = columns_[column];
    if (!c.caption.isEmpty() || !source_)
        return c.caption;
    return source_->headerData(c.sourceColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The order of steps matters. Counts come first, `setRows` drops every cached key, the filter runs
// over all columns (-1, Other), then `resort` runs before `regroup`, because `regroup` reads
// `order_.rows()`.
void GridViewModel::rebuildFromSource() {
    sourceRows_ = source_ ? source_->rowCount() : 0;
    filter_.setRowCount(sourceRows_);
    order_.setRows(sourceRows_, int(columns_.size()));
    filtered_.setRows(sourceRows_);
    filtered_.refilter(filter_, -1, FilterChange::Other);
    order_.resort();
    regroup();
}

// Collects the passing rows in the grid's order, groups them by their display texts, then lays out
// the table rows from the groups and their expanded state.
void GridViewModel::regroup() {
    filtered_.collect(order_.rows());
    groups_.build(order_.groupColumns(), order_, filtered_.rows(),
                  [this](int row, int column) { return displayText(row, column); });
    rows_.build(groups_, filtered_.rows(), sourceRows_);
}

// ---- The source's changes

void GridViewModel::sourceAboutToBeReset() {
    // A reset already begun is not begun twice; `sourceReset` begins one itself when no about-to
    // signal came first.
    if (sourceChanging_)
        return;
    sourceChanging_ = true;
    beginResetModel();
}

void GridViewModel::sourceReset() {
    if (!sourceChanging_)
        beginResetModel();
    rebuildFromSource();
    sourceChanging_ = false;
    endResetModel();
    emit sourceRowsReset();
}

// The table is rebuilt and announced as after a reset.
void GridViewModel::sourceDestroyed() {
    beginResetModel();
    rebuildFromSource();
    endResetModel();
    emit sourceRowsReset();
}

void GridViewModel::sourceHeaderChanged() {
    if (!columns_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void GridViewModel::sourceRowsAboutToBeEdited() {
    emit sourceRowsAboutToChange();
}

// An edit of no rows, or one arriving without a source, changes no stage; listeners still hear
// that the change ended.
void GridViewModel::sourceRowsEdited(const SourceEdit &edit) {
    if (!source_ || edit.count() <= 0) {
        emit sourceRowsChanged();
        return;
    }
    // The stages follow the change; the rows it brought or changed are read anew, every other
    // row keeps what was read.
    sourceRows_ = source_->rowCount();
    // Keys and filter results are updated before `keepsItsPlace` asks about them.
    // `order_.followEditInOrder` must wait until after that question, which reads the order as it
    // was.
    filter_.followEdit(edit, sourceRows_);
    order_.followEditInKeys(edit, sourceRows_);
    filtered_.followEdit(edit, filter_);
    // A changed row that still passes or fails as before, and still sorts between its old
    // neighbours, moves no table row.
    if (edit.kind == SourceEdit::Change && keepsItsPlace(edit)) {
        // A save that leaves its row where it was: only its cells repaint.
        if (const int row = rows_.rowOfSourceRow(edit.first); row >= 0 && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
        emit sourceRowsChanged();
        return;
    }

    // The table as it is, by what each row shows; then built again and announced as the
    // difference.
    const std::vector<int> oldItems = rows_.take();
    const std::vector<GridGroups::Group> oldGroups = groups_.take();
    order_.followEditInOrder(edit);
    regroup();
    std::vector<char> changed;
    RowDifference difference = rows_.differenceFrom(oldItems, oldGroups, groups_, edit, changed);
    announce(difference, changed);
    emit sourceRowsChanged();
}

// Whether one changed row (its caches read anew) still passes or fails the filter as before
// and still sorts between its neighbours, without grouping: then no table row moves.
bool GridViewModel::keepsItsPlace(const SourceEdit &edit) const {
    // Only a single-row change without grouping qualifies; anything else is rebuilt and diffed.
    if (edit.count() != 1 || !order_.groupColumns().isEmpty() || !groups_.isEmpty())
        return false;
    const int r = edit.first;
    // Passing the filter now must agree with having a filtered position; otherwise the row joins
    // or leaves the table.
    if (r < 0 || r >= sourceRows_ || filtered_.passes(r) != (filtered_.position(r) >= 0))
        return false;
    return order_.keepsItsPlace(r);
}

// Each persistent index is recorded by what it shows. A data row becomes a persistent source
// index, which the source moves along with its own rows; a group row becomes its path.
void GridViewModel::sourceLayoutAboutToBeChanged() {
    // The source changes the order of its rows at once: as QSortFilterProxyModel does, the
    // table's persistent rows are kept by what they show and the table is built again.
    emit sourceRowsAboutToChange();
    emit layoutAboutToBeChanged();
    layoutIndexes_ = persistentIndexList();
    layoutSourceRows_.clear();
    layoutGroupPaths_.clear();
    for (const QModelIndex &i : layoutIndexes_) {
        const int item = rows_.itemAt(i.row());
        layoutSourceRows_ << (item >= 0 && source_ ? QPersistentModelIndex(source_->index(item, 0))
                                                   : QPersistentModelIndex());
        layoutGroupPaths_ << (item < 0 && item != gone ? groups_[-item - 1].path : QString());
    }
}

// After the rebuild, each recorded data row is found again through the new row of its source
// index, and each group through its path. An index whose row is now hidden or gone becomes
// invalid.
void GridViewModel::sourceLayoutChanged() {
    rebuildFromSource();
    QModelIndexList after;
    for (int k = 0; k < layoutIndexes_.size(); ++k) {
        int row = -1;
        if (layoutSourceRows_[k].isValid())
            row = rowOfSourceRow(layoutSourceRows_[k].row());
        else if (const int g = groups_.groupOfPath(layoutGroupPaths_[k]); g >= 0)
            row = groups_[g].row;
        after << (row >= 0 ? index(row, layoutIndexes_[k].column()) : QModelIndex());
    }
    changePersistentIndexList(layoutIndexes_, after);
    layoutIndexes_.clear();
    layoutSourceRows_.clear();
    layoutGroupPaths_.clear();
    emit layoutChanged();
    emit sourceRowsChanged();
}

// ---- The announcement of the table's rows

// The table's rows announced one step at a time; between a step's begin and end the
// difference already reads as after the step (TableRows::itemAt).
class GridViewModel::ViewSteps : public RowDifference::Steps {
public:
    // Forwards each step of a `RowDifference` to the model's begin and end notifications.
    explicit ViewSteps(GridViewModel *m) : m_(m) {}
    void beginRemove(int first, int last) override { m_->beginRemoveRows({}, first, last); }
    void endRemove() override { m_->endRemoveRows(); }
    void beginMove(int first, int last, int destination) override {
        // `beginMoveRows` refuses a move that would change nothing; the matching `endMoveRows`
        // must then be skipped, so the answer is kept.
        moving_ = m_->beginMoveRows({}, first, last, {}, destination);
    }
    void endMove() override {
        if (moving_)
            m_->endMoveRows();
    }
    void beginInsert(int first, int last) override { m_->beginInsertRows({}, first, last); }
    void endInsert() override { m_->endInsertRows(); }
    void beginReorder() override { emit m_->layoutAboutToBeChanged(); }
    // `from[r]` is the old row of new row r; `now` inverts it. For example, from {2,0,1}, `now`
    // becomes {1,2,0}, so a persistent index on old row 0 moves to row 1.
    void endReorder(const std::vector<int> &from) override {
        std::vector<int> now(from.size());
        for (std::size_t r = 0; r < from.size(); ++r)
            now[std::size_t(from[r])] = int(r);
        const QModelIndexList before = m_->persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before)
            after << m_->index(now[std::size_t(i.row())], i.column());
        m_->changePersistentIndexList(before, after);
        emit m_->layoutChanged();
    }

private:
    GridViewModel *m_;
    bool moving_ = false;
};

void GridViewModel::announce(RowDifference &difference, const std::vector<char> &changed) {
    // While the difference is applied, `rows_` reads through it, so each begin and end
    // notification sees the rows as they stand after that step.
    if (!difference.unchanged()) {
        rows_.setApplying(&difference);
        ViewSteps steps(this);
        difference.apply(steps);
        rows_.setApplying(nullptr);
    }
    const int last = columns_.isEmpty() ? -1 : int(columns_.size()) - 1;
    // Runs of consecutive changed rows become one `dataChanged` each. For example, changed
    // {0,1,1,0,1} gives rows 1–2 and then row 4.
    for (int n = 0; n < int(changed.size()) && last >= 0; ++n) {
        if (!changed[std::size_t(n)])
            continue;
        const int first = n;
        while (n + 1 < int(changed.size()) && changed[std::size_t(n + 1)])
            ++n;
        emit dataChanged(index(first, 0), index(n, last));
    }
}

void GridViewModel::relayout(const std::function<void()> &rebuild) {
    emit tableAboutToChange();
    // The groups are copied rather than taken, because some rebuilds edit the existing groups
    // instead of building new ones.
    const std::vector<GridGroups::Group> oldGroups = groups_.all();
    const std::vector<int> oldItems = rows_.take();
    rebuild();
    std::vector<char> changed;
    // An empty `SourceEdit`: the source itself did not change, only the table's layout.
    RowDifference difference = rows_.differenceFrom(oldItems, oldGroups, groups_, SourceEdit{}, changed);
    // Each run of rows that goes or comes costs a view about as much as the whole new layout.
    constexpr int rangeLimit = 32;
    // Beyond 32 runs, one layout change costs a view less than many inserts and removals.
    if (difference.rangeCount() > rangeLimit)
        announceAsLayout(difference);
    else
        announce(difference, changed);
    emit tableChanged();
}

// The new rows as one layout change: each persistent row goes where its row went (nowhere when
// it went).
void GridViewModel::announceAsLayout(RowDifference &difference) {
    // Until the views have taken note, the table has its old rows.
    rows_.setApplying(&difference);
    // `setApplying` keeps the old rows readable while views prepare for the layout change; each
    // persistent row is then mapped to its new row, or to -1 when it went.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowAfter;
    rowAfter.reserve(std::size_t(before.size()));
    for (const QModelIndex &i : before)
        rowAfter.push_back(difference.isNewRow(i.row()) ? difference.newRow(i.row()) : -1);
    rows_.setApplying(nullptr);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << (rowAfter[std::size_t(k)] >= 0 ? index(rowAfter[std::size_t(k)], before[k].column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// ---- Filter, order and groups as the operator sets them

bool GridViewModel::setFilterText(int column, const QString &text) {
    if (column < 0 || column >= columns_.size())
        return false;
    // Compared before `setText` stores the new text.
    const bool reworded = filter_.text(column) != text;
    if (applyFilterChange(column, filter_.setText(column, text)))
        return true;
    // Only the capitals changed: the same rows pass, and the panel writes the text anew.
    if (reworded)
        emit filterChanged();
    return false;
}

QString GridViewModel::filterText(int column) const {
    return filter_.text(column);
}

bool GridViewModel::setFilterDate(int column, const QDate &date) {
    if (column < 0 || column >= columns_.size())
        return false;
    return applyFilterChange(column, filter_.setDate(column, date));
}

QDate GridViewModel::filterDate(int column) const {
    return filter_.date(column);
}

bool GridViewModel::setFilterValues(int column, const ValueSelection &selection) {
    if (column < 0 || column >= columns_.size())
        return false;
    return applyFilterChange(column, filter_.setValues(column, selection));
}

bool GridViewModel::setFilterCustom(int column, const CustomCondition &condition) {
    if (column < 0 || column >= columns_.size())
        return false;
    return applyFilterChange(column, filter_.setCustom(column, condition));
}

bool GridViewModel::setFilterState(const GridFilter::State &state) {
    return applyFilterChange(-1, filter_.setState(state));
}

ValueSelection GridViewModel::filterValues(int column) const {
    return filter_.values(column);
}

bool GridViewModel::setFilterEnabled(bool enabled) {
    const FilterChange change = filter_.setEnabled(enabled);
    // The switch changed no rows, but listeners still hear of it so that the switch shows its new
    // state.
    if (change == FilterChange::None) {
        emit filterChanged(); // the switch itself shows the new state
        return false;
    }
    return applyFilterChange(-1, change);
}

bool GridViewModel::clearFilter() {
    // Nothing to clear and already enabled: nothing happens and nothing is announced.
    if (!filter_.hasConditions() && filter_.isEnabled())
        return false;
    const FilterChange change = filter_.clear();
    if (change == FilterChange::None) {
        emit filterChanged();
        return false;
    }
    return applyFilterChange(-1, change);
}

QString GridViewModel::filterDescription() const {
    QStringList captions;
    for (int c = 0; c < columns_.size(); ++c)
        captions << columnCaption(c);
    return filter_.describe(captions);
}

void GridViewModel::readFilterTexts(int column) {
    filter_.readTexts(column);
}

QStringList GridViewModel::distinctValues(int column) {
    if (column < 0 || column >= columns_.size())
        return {};
    return dropDownValues_.list(filter_.valueIndex(column), [this, column](int row) { return value(row, column); });
}

QList<QDate> GridViewModel::distinctDays(int column) {
    if (column < 0 || column >= columns_.size())
        return {};
    return dropDownValues_.days(filter_.valueIndex(column), [this, column](int row) { return value(row, column); });
}

bool GridViewModel::hasBlanks(int column) {
    return column >= 0 && column < columns_.size() && filter_.valueIndex(column).hasBlankRow();
}

bool GridViewModel::applyFilterChange(int column, FilterChange change) {
    if (change == FilterChange::None)
        return false;
    // A narrowing is applied to one column; a change over all columns (-1) is treated as Other,
    // which filters every row again.
    if (column < 0 && change == FilterChange::Narrower)
        change = FilterChange::Other;
    relayout([&] {
        filtered_.refilter(filter_, column, change);
        regroup();
    });
    emit filterChanged();
    return true;
}

void GridViewModel::setSortColumns(const QList<SortColumn> &columns) {
    if (columns == order_.sortColumns())
        return;
    relayout([&] {
        order_.setSortColumns(columns);
        order_.resort();
        regroup();
    });
}

void GridViewModel::setGroupColumns(const QList<SortColumn> &columns, int keepOpen) {
    if (columns == order_.groupColumns())
        return;
    relayout([&] {
        order_.setGroupColumns(columns);
        order_.resort();
        regroup();
        // `keepOpen` is a source row whose collapsed groups are opened after regrouping. The rows
        // are laid out again only when some group was actually opened, since `regroup` has already
        // built them.
        if (const int p = filteredPosition(keepOpen); p >= 0 && !groups_.isEmpty()) {
            const std::vector<int> collapsed = groups_.collapsedHolding(p);
            for (int g : collapsed)
                groups_.setExpanded(g, true);
            if (!collapsed.empty())
                rows_.build(groups_, filtered_.rows(), sourceRows_);
        }
    });
}

void GridViewModel::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || group >= groups_.count() || groups_[group].expanded == expanded)
        return;
    relayout([&] {
        groups_.setExpanded(group, expanded);
        rows_.build(groups_, filtered_.rows(), sourceRows_);
    });
}

void GridViewModel::setAllGroupsExpanded(bool expanded) {
    if (groups_.isEmpty())
        return;
    relayout([&] {
        groups_.setAllExpanded(expanded);
        rows_.build(groups_, filtered_.rows(), sourceRows_);
    });
}

bool GridViewModel::revealSourceRow(int sourceRow) {
    const int p = filteredPosition(sourceRow);
    // Returns false when the row is filtered out, there are no groups, or no collapsed group holds
    // it.
    if (p < 0 || groups_.isEmpty())
        return false;
    const std::vector<int> collapsed = groups_.collapsedHolding(p);
    if (collapsed.empty())
        return false;
    relayout([&] {
        for (int g : collapsed)
            groups_.setExpanded(g, true);
        rows_.build(groups_, filtered_.rows(), sourceRows_);
    });
    return true;
}

// ---- Rows of the view

int GridViewModel::sourceRowAt(int row) const {
    // Group rows and the sentinel both read as -1.
    return std::max(rows_.itemAt(row), -1);
}

int GridViewModel::groupAt(int row) const {
    const int item = rows_.itemAt(row);
    // Group g is stored as -g-1. For example, item -4 decodes to -(-4)-1 = 3.
    return item >= 0 || item == gone ? -1 : -item - 1;
}

int GridViewModel::rowOfSourceRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRows_)
        return -1;
    return rows_.rowOfSourceRow(sourceRow);
}

// A row hidden inside collapsed groups is shown by the outermost of them; `collapsedHolding` lists
// them innermost first, so the last one is the outermost, and only its row is not -1.
int GridViewModel::rowShowing(int sourceRow) const {
    const int own = rowOfSourceRow(sourceRow);
    if (own >= 0)
        return own;
    const int p = filteredPosition(sourceRow);
    if (p < 0 || groups_.isEmpty())
        return -1;
    const std::vector<int> collapsed = groups_.collapsedHolding(p);
    return collapsed.empty() ? -1 : groups_[collapsed.back()].row;
}

QString GridViewModel::groupText(int group) const {
    const GridGroups::Group &g = groups_[group];
    // The group's level picks its grouping column. The value shown is read from the group's first
    // filtered row, since every row in the group shares it.
    const int column = order_.groupColumns()[g.level].column;
    // One substitution for all three: a value holding "%1" stays as it is.
    return QStringLiteral("%1 : %2 (%3)")
        .arg(columnCaption(column), displayText(filtered_.sourceRow(g.first), column), QString::number(g.count));
}

int GridViewModel::insertionPosition(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRows_)
        return 0;
    return filtered_.insertionPosition(sourceRow, order_);
}

QVariant GridViewModel::value(int sourceRow, int column) const {
    if (!source_ || column < 0 || column >= columns_.size())
        return {};
    const int sc = columns_[column].sourceColumn;
    if (sourceRow < 0 || sourceRow >= sourceRows_ || sc < 0 || sc >= source_->columnCount())
        return {};
    // The edit role gives the typed value, which the formatters turn into text and the filter and
    // order compare.
    return source_->data(source_->index(sourceRow, sc), Qt::EditRole);
}

QString GridViewModel::displayText(int sourceRow, int column) const {
    if (column < 0 || column >= int(formatters_.size()))
        return {};
    return formatters_[std::size_t(column)].text(value(sourceRow, column));
}

// ---- The table model

int GridViewModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_.rowCount();
}

int GridViewModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridViewModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const int item = rows_.itemAt(index.row());
    if (item == gone)
        return {};
    if (item < 0) {
        // Group rows answer only the display text and the group roles; every other role is empty.
        const int g = -item - 1;
        switch (role) {
        case Qt::DisplayRole: return groupText(g);
        case SourceRowRole: return -1;
        case GroupRowRole: return true;
        case GroupLevelRole: return groups_[g].level;
        case GroupExpandedRole: return groups_[g].expanded;
        default: return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole: return displayText(item, index.column());
    case Qt::EditRole: return value(item, index.column());
    case Qt::ToolTipRole:
        // A memo cell shows one line; its tip holds the text as written, cut as a message box
        // cuts it (a failure text may hold a whole page from the service).
        if (columns_[index.column()].kind == DisplayKind::Memo) {
            const QVariant v = value(item, index.column());
            if (v.isValid() && !v.toString().isEmpty())
                return shownInBox(v.toString());
        }
        return {};
    // Lets a caller map a table row back to the source row it shows.
    case SourceRowRole: return item;
    case GroupRowRole: return false;
    default: return {};
    }
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnCaption(section);
    return {};
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex &index) const {
    // The grid only shows the data: no cell is ever editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace wik::grid
