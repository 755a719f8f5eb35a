#include "GridViewModel.h"

#include "MessageSink.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

namespace wik::grid {

namespace {
// Texts sort in the regional collation; a system without a region (the "C" locale) would sort
// by code point, putting "Ștefan" after "Zamfir" and "ana" after "Tudor", so it takes the
// language-neutral one instead.
QLocale collationLocale() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}
} // namespace

GridViewModel::GridViewModel(QObject *parent)
    : QAbstractTableModel(parent), filter_([this](int row, int column) { return value(row, column); }),
      collator_(collationLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

GridViewModel::~GridViewModel() = default;

void GridViewModel::setSourceModel(QAbstractItemModel *model) {
    beginResetModel();
    for (const auto &c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    source_ = model;
    connectSource();
    rebuildFromSource();
    endResetModel();
}

void GridViewModel::connectSource() {
    if (!source_)
        return;
    QAbstractItemModel *m = source_;
    auto &c = sourceConnections_;
    c << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, &GridViewModel::beginSourceChange);
    c << connect(m, &QAbstractItemModel::modelReset, this, [this] { endSourceChange(true); });
    // Rows that come, go, move or change are followed row by row.
    c << connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, &GridViewModel::beginSourceEdit);
    c << connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        endSourceEdit({SourceEdit::Insert, first, last});
    });
    c << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GridViewModel::beginSourceEdit);
    c << connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        endSourceEdit({SourceEdit::Remove, first, last});
    });
    c << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, &GridViewModel::beginSourceEdit);
    c << connect(m, &QAbstractItemModel::rowsMoved, this,
                 [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                     endSourceEdit({SourceEdit::Move, first, last, destination});
                 });
    c << connect(m, &QAbstractItemModel::dataChanged, this,
                 [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                     if (!topLeft.isValid() || !bottomRight.isValid())
                         return;
                     beginSourceEdit();
                     endSourceEdit({SourceEdit::Change, topLeft.row(), bottomRight.row()});
                 });
    c << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridViewModel::beginSourceLayoutChange);
    c << connect(m, &QAbstractItemModel::layoutChanged, this, &GridViewModel::endSourceLayoutChange);
    // A change of the columns re-reads the rows as a reset would.
    c << connect(m, &QAbstractItemModel::columnsAboutToBeInserted, this, &GridViewModel::beginSourceChange);
    c << connect(m, &QAbstractItemModel::columnsInserted, this, [this] { endSourceChange(true); });
    c << connect(m, &QAbstractItemModel::columnsAboutToBeRemoved, this, &GridViewModel::beginSourceChange);
    c << connect(m, &QAbstractItemModel::columnsRemoved, this, [this] { endSourceChange(true); });
    c << connect(m, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (!columns_.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    });
    c << connect(m, &QObject::destroyed, this, [this] {
        beginResetModel();
        sourceConnections_.clear();
        rebuildFromSource();
        endResetModel();
        emit sourceRowsReset();
    });
}

void GridViewModel::beginSourceChange() {
    if (sourceChanging_)
        return;
    sourceChanging_ = true;
    beginResetModel();
}

void GridViewModel::endSourceChange(bool) {
    if (!sourceChanging_)
        beginResetModel();
    rebuildFromSource();
    sourceChanging_ = false;
    endResetModel();
    emit sourceRowsReset();
}

// The table's rows announced one step at a time; between a step's begin and end the
// difference already reads as after the step (itemAt).
class GridViewModel::ViewSteps : public RowDifference::Steps {
public:
    explicit ViewSteps(GridViewModel *m) : m_(m) {}
    void beginRemove(int first, int last) override { m_->beginRemoveRows({}, first, last); }
    void endRemove() override { m_->endRemoveRows(); }
    void beginMove(int first, int last, int destination) override {
        moving_ = m_->beginMoveRows({}, first, last, {}, destination);
    }
    void endMove() override {
        if (moving_)
            m_->endMoveRows();
    }
    void beginInsert(int first, int last) override { m_->beginInsertRows({}, first, last); }
    void endInsert() override { m_->endInsertRows(); }
    void beginReorder() override { emit m_->layoutAboutToBeChanged(); }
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

void GridViewModel::beginSourceEdit() {
    emit sourceRowsAboutToChange();
}

void GridViewModel::endSourceEdit(const SourceEdit &edit) {
    if (!source_ || edit.count() <= 0) {
        emit sourceRowsChanged();
        return;
    }
    followEditInCaches(edit);
    if (edit.kind == SourceEdit::Change && keepsItsPlace(edit)) {
        // A save that leaves its row where it was: only its cells repaint.
        if (const int row = rowOfSource_[std::size_t(edit.first)]; row >= 0 && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
        emit sourceRowsChanged();
        return;
    }

    // The table as it is, by what each row shows.
    const std::vector<int> oldItems = std::move(items_);
    const std::vector<Group> oldGroups = std::move(groups_);
    items_.clear();
    groups_.clear();
    groupOfPath_.clear();

    followEditInOrder(edit);
    collectFiltered();
    buildGroups();
    buildItems();

    // Each old table row's place in the new table: data rows by their source row, group rows
    // by their values.
    std::vector<int> oldOfNew(items_.size(), -1);
    std::vector<char> changed(items_.size(), 0);
    for (int o = 0; o < int(oldItems.size()); ++o) {
        const int item = oldItems[std::size_t(o)];
        int n = -1;
        if (item >= 0) {
            const int r = edit.renumbered(item);
            n = r >= 0 ? rowOfSource_[std::size_t(r)] : -1;
            if (n >= 0 && edit.kind == SourceEdit::Change && edit.touches(r))
                changed[std::size_t(n)] = 1;
        } else {
            const Group &was = oldGroups[std::size_t(-item - 1)];
            if (const int g = groupOfPath(was.path); g >= 0) {
                const Group &now = groups_[std::size_t(g)];
                n = now.row;
                if (n >= 0 && (now.count != was.count || now.expanded != was.expanded))
                    changed[std::size_t(n)] = 1;
            }
        }
        if (n >= 0)
            oldOfNew[std::size_t(n)] = o;
    }

    RowDifference difference(int(oldItems.size()), std::move(oldOfNew));
    if (!difference.unchanged()) {
        applying_ = &difference;
        ViewSteps steps(this);
        difference.apply(steps);
        applying_ = nullptr;
    }
    const int last = columns_.isEmpty() ? -1 : int(columns_.size()) - 1;
    for (int n = 0; n < int(changed.size()) && last >= 0; ++n) {
        if (!changed[std::size_t(n)])
            continue;
        const int first = n;
        while (n + 1 < int(changed.size()) && changed[std::size_t(n + 1)])
            ++n;
        emit dataChanged(index(first, 0), index(n, last));
    }
    emit sourceRowsChanged();
}

// The per-row caches follow the source's change; the rows it brought or changed are read anew,
// every other row keeps what was read.
void GridViewModel::followEditInCaches(const SourceEdit &edit) {
    sourceRows_ = source_->rowCount();
    filter_.followEdit(edit, sourceRows_);
    for (int c = 0; c < int(keys_.size()); ++c) {
        auto &k = keys_[std::size_t(c)];
        if (!k)
            continue;
        switch (edit.kind) {
        case SourceEdit::Insert:
            for (int r = edit.first; r <= edit.last; ++r)
                k->insert(r, value(r, c), collator_);
            break;
        case SourceEdit::Remove: k->erase(edit.first, edit.count()); break;
        case SourceEdit::Move: k->move(edit.first, edit.last, edit.destination); break;
        case SourceEdit::Change:
            for (int r = edit.first; r <= edit.last; ++r)
                k->replace(r, value(r, c), collator_);
            break;
        }
    }
    edit.apply(passes_, char(1));
    if (edit.kind == SourceEdit::Insert || edit.kind == SourceEdit::Change)
        for (int r = edit.first; r <= edit.last; ++r)
            passes_[std::size_t(r)] = passesAll(r);
}

// Whether one changed row (its caches read anew) still passes or fails the filter as before
// and still sorts between its neighbours, without grouping: then no table row moves.
bool GridViewModel::keepsItsPlace(const SourceEdit &edit) const {
    if (edit.count() != 1 || !groupBy_.isEmpty() || !groups_.empty())
        return false;
    const int r = edit.first;
    if (r < 0 || r >= sourceRows_ || std::size_t(r) >= position_.size() ||
        (passes_[std::size_t(r)] != 0) != (position_[std::size_t(r)] >= 0))
        return false;
    std::vector<std::pair<const SortKeyColumn *, bool>> chain;
    for (const SortColumn &s : sort_) {
        if (s.column < 0 || s.column >= columns_.size())
            continue;
        const SortKeyColumn *k = keys_[std::size_t(s.column)].get();
        if (!k)
            return false;
        chain.push_back({k, s.order == Qt::DescendingOrder});
    }
    const auto before = [&chain](int a, int b) {
        for (const auto &[keys, descending] : chain) {
            const int c = keys->compare(a, b);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return a < b;
    };
    const int at = orderIndex_[std::size_t(r)];
    return (at == 0 || before(order_[std::size_t(at - 1)], r)) &&
           (at + 1 >= int(order_.size()) || before(r, order_[std::size_t(at + 1)]));
}

void GridViewModel::followEditInOrder(const SourceEdit &edit) {
    // The grid's order: the other rows keep their places, renumbered; the rows the change
    // brought, moved or changed are put where they now sort.
    std::vector<int> placed;
    std::vector<int> again;
    placed.reserve(order_.size() + std::size_t(std::max(0, edit.count())));
    for (int r : order_) {
        const int now = edit.renumbered(r);
        if (now < 0)
            continue;
        const bool carried = (edit.kind == SourceEdit::Move && edit.touches(r)) ||
                             (edit.kind == SourceEdit::Change && edit.touches(r));
        if (carried)
            again.push_back(now);
        else
            placed.push_back(now);
    }
    if (edit.kind == SourceEdit::Insert)
        for (int r = edit.first; r <= edit.last; ++r)
            again.push_back(r);
    order_ = std::move(placed);
    placeInOrder(again);
    orderIndex_.resize(std::size_t(sourceRows_));
    for (int i = 0; i < sourceRows_; ++i)
        orderIndex_[std::size_t(order_[std::size_t(i)])] = i;
}

void GridViewModel::setColumns(const QList<GridColumn> &columns) {
    beginResetModel();
    columns_ = columns;
    formatters_.clear();
    for (const GridColumn &c : columns_)
        formatters_.emplace_back(c);
    filter_.setColumns(columns_);
    sort_.clear();
    groupBy_.clear();
    expandedPaths_.clear();
    rebuildFromSource();
    endResetModel();
}

QString GridViewModel::columnCaption(int column) const {
    if (column < 0 || column >= columns_.size())
        return {};
    const GridColumn &c = columns_[column];
    if (!c.caption.isEmpty() || !source_)
        return c.caption;
    return source_->headerData(c.sourceColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

void GridViewModel::rebuildFromSource() {
    sourceRows_ = source_ ? source_->rowCount() : 0;
    filter_.setRowCount(sourceRows_);
    keys_.clear();
    keys_.resize(std::size_t(columns_.size()));
    passes_.assign(std::size_t(sourceRows_), 1);
    refilter(-1, FilterChange::Other);
    resort();
    collectFiltered();
    buildGroups();
    buildItems();
}

bool GridViewModel::setFilterText(int column, const QString &text) {
    if (column < 0 || column >= columns_.size())
        return false;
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

ValueSelection GridViewModel::filterValues(int column) const {
    return filter_.values(column);
}

bool GridViewModel::setFilterEnabled(bool enabled) {
    const FilterChange change = filter_.setEnabled(enabled);
    if (change == FilterChange::None) {
        emit filterChanged(); // the switch itself shows the new state
        return false;
    }
    return applyFilterChange(-1, change);
}

bool GridViewModel::clearFilter() {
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

bool GridViewModel::applyFilterChange(int column, FilterChange change) {
    if (change == FilterChange::None)
        return false;
    if (column < 0 && change == FilterChange::Narrower)
        change = FilterChange::Other;
    beginResetModel();
    refilter(column, change);
    collectFiltered();
    buildGroups();
    buildItems();
    endResetModel();
    emit filterChanged();
    return true;
}

void GridViewModel::setSortColumns(const QList<SortColumn> &columns) {
    if (columns == sort_)
        return;
    beginResetModel();
    sort_ = columns;
    resort();
    collectFiltered();
    buildGroups();
    buildItems();
    endResetModel();
}

void GridViewModel::setGroupColumns(const QList<SortColumn> &columns) {
    if (columns == groupBy_)
        return;
    beginResetModel();
    groupBy_ = columns;
    resort();
    collectFiltered();
    buildGroups();
    buildItems();
    endResetModel();
}

const SortKeyColumn &GridViewModel::keys(int column) {
    auto &slot = keys_[std::size_t(column)];
    if (!slot) {
        slot = std::make_unique<SortKeyColumn>();
        slot->reserve(sourceRows_);
        for (int r = 0; r < sourceRows_; ++r)
            slot->append(value(r, column), collator_);
    }
    return *slot;
}

bool GridViewModel::passesAll(int sourceRow) const {
    return filter_.passes(sourceRow);
}

void GridViewModel::refilter(int column, FilterChange change) {
    filter_.prepare(); // builds what the conditions will read
    const int n = sourceRows_;
    if (!filter_.isActive()) {
        passes_.assign(std::size_t(n), 1);
        return;
    }
    switch (change) {
    case FilterChange::Narrower:
        for (int r = 0; r < n; ++r)
            if (passes_[std::size_t(r)])
                passes_[std::size_t(r)] = filter_.passesColumn(r, column);
        break;
    case FilterChange::Wider:
        for (int r = 0; r < n; ++r)
            if (!passes_[std::size_t(r)])
                passes_[std::size_t(r)] = passesAll(r);
        break;
    case FilterChange::None:
    case FilterChange::Other:
        for (int r = 0; r < n; ++r)
            passes_[std::size_t(r)] = passesAll(r);
        break;
    }
}

// Puts rows into order_ (which holds the other rows in the grid's order) where they sort; rows
// with equal keys in the data's own order.
void GridViewModel::placeInOrder(const std::vector<int> &rows) {
    struct Key {
        const SortKeyColumn *keys;
        bool descending;
    };
    std::vector<Key> chain;
    for (const auto *list : {&groupBy_, &sort_})
        for (const SortColumn &s : *list)
            if (s.column >= 0 && s.column < columns_.size())
                chain.push_back({&keys(s.column), s.order == Qt::DescendingOrder});
    if (chain.empty()) {
        order_.resize(std::size_t(sourceRows_));
        std::iota(order_.begin(), order_.end(), 0);
        return;
    }
    const auto before = [&chain](int a, int b) {
        for (const Key &k : chain) {
            const int c = k.keys->compare(a, b);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return a < b;
    };
    if (rows.size() == 1) {
        order_.insert(std::lower_bound(order_.begin(), order_.end(), rows[0], before), rows[0]);
        return;
    }
    std::vector<int> coming(rows);
    std::sort(coming.begin(), coming.end(), before);
    std::vector<int> merged(order_.size() + coming.size());
    std::merge(order_.begin(), order_.end(), coming.begin(), coming.end(), merged.begin(), before);
    order_ = std::move(merged);
}

void GridViewModel::beginSourceLayoutChange() {
    // The source changes the order of its rows at once: as QSortFilterProxyModel does, the
    // table's persistent rows are kept by what they show and the table is built again.
    emit sourceRowsAboutToChange();
    emit layoutAboutToBeChanged();
    layoutIndexes_ = persistentIndexList();
    layoutSourceRows_.clear();
    layoutGroupPaths_.clear();
    for (const QModelIndex &i : layoutIndexes_) {
        const int item = itemAt(i.row());
        layoutSourceRows_ << (item >= 0 && source_ ? QPersistentModelIndex(source_->index(item, 0))
                                                   : QPersistentModelIndex());
        layoutGroupPaths_ << (item < 0 && item != gone ? groups_[std::size_t(-item - 1)].path : QString());
    }
}

void GridViewModel::endSourceLayoutChange() {
    rebuildFromSource();
    QModelIndexList after;
    for (int k = 0; k < layoutIndexes_.size(); ++k) {
        int row = -1;
        if (layoutSourceRows_[k].isValid())
            row = rowOfSourceRow(layoutSourceRows_[k].row());
        else if (const int g = groupOfPath(layoutGroupPaths_[k]); g >= 0)
            row = groups_[std::size_t(g)].row;
        after << (row >= 0 ? index(row, layoutIndexes_[k].column()) : QModelIndex());
    }
    changePersistentIndexList(layoutIndexes_, after);
    layoutIndexes_.clear();
    layoutSourceRows_.clear();
    layoutGroupPaths_.clear();
    emit layoutChanged();
    emit sourceRowsChanged();
}

int GridViewModel::itemAt(int row) const {
    if (applying_) {
        if (row < 0 || row >= applying_->rowCount())
            return gone;
        return applying_->isNewRow(row) ? items_[std::size_t(applying_->newRow(row))] : gone;
    }
    if (row < 0 || row >= int(items_.size()))
        return gone;
    return items_[std::size_t(row)];
}

void GridViewModel::resort() {
    order_.resize(std::size_t(sourceRows_));
    std::iota(order_.begin(), order_.end(), 0);
    struct Key {
        const SortKeyColumn *keys;
        bool descending;
    };
    std::vector<Key> chain;
    for (const auto *list : {&groupBy_, &sort_})
        for (const SortColumn &s : *list)
            if (s.column >= 0 && s.column < columns_.size())
                chain.push_back({&keys(s.column), s.order == Qt::DescendingOrder});
    if (!chain.empty()) {
        // Stable: rows with equal keys keep the data's own order.
        std::stable_sort(order_.begin(), order_.end(), [&chain](int a, int b) {
            for (const Key &k : chain) {
                const int c = k.keys->compare(a, b);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    orderIndex_.resize(std::size_t(sourceRows_));
    for (int i = 0; i < sourceRows_; ++i)
        orderIndex_[std::size_t(order_[std::size_t(i)])] = i;
}

void GridViewModel::collectFiltered() {
    filtered_.clear();
    position_.assign(std::size_t(sourceRows_), -1);
    for (int r : order_) {
        if (passes_[std::size_t(r)]) {
            position_[std::size_t(r)] = int(filtered_.size());
            filtered_.push_back(r);
        }
    }
}

QString GridViewModel::groupSegment(int level, int sourceRow) const {
    const int column = groupBy_[level].column;
    const SortKeyColumn &k = *keys_[std::size_t(column)];
    const QString value = k.isNull(sourceRow) ? QStringLiteral("\x01")
                                              : displayText(sourceRow, column).toCaseFolded();
    return QString::number(column) + QLatin1Char('\x1f') + value + QLatin1Char('\x1e');
}

void GridViewModel::buildGroups() {
    groups_.clear();
    groupOfPath_.clear();
    leafGroup_.clear();
    std::vector<const SortKeyColumn *> levelKeys;
    for (const SortColumn &s : groupBy_)
        if (s.column >= 0 && s.column < columns_.size())
            levelKeys.push_back(keys_[std::size_t(s.column)].get());
    const int levels = int(levelKeys.size());
    if (levels == 0)
        return;
    const int m = int(filtered_.size());
    leafGroup_.assign(std::size_t(m), -1);
    std::vector<int> open(std::size_t(levels), -1);
    for (int p = 0; p < m; ++p) {
        const int r = filtered_[std::size_t(p)];
        int from = 0;
        if (p > 0) {
            const int prev = filtered_[std::size_t(p - 1)];
            from = levels;
            for (int l = 0; l < levels; ++l) {
                if (levelKeys[std::size_t(l)]->compare(prev, r) != 0) {
                    from = l;
                    break;
                }
            }
        }
        for (int l = from; l < levels; ++l) {
            Group g;
            g.level = l;
            g.parent = l > 0 ? open[std::size_t(l - 1)] : -1;
            g.first = p;
            g.path = (g.parent >= 0 ? groups_[std::size_t(g.parent)].path : QString()) + groupSegment(l, r);
            g.expanded = expandedPaths_.contains(g.path);
            open[std::size_t(l)] = int(groups_.size());
            groups_.push_back(std::move(g));
        }
        for (int l = 0; l < levels; ++l)
            ++groups_[std::size_t(open[std::size_t(l)])].count;
        leafGroup_[std::size_t(p)] = open[std::size_t(levels - 1)];
    }
    // Groups are listed parent before children: a group's subtree ends at the next group of
    // its level or an outer one.
    std::vector<int> stack;
    for (int i = 0; i < int(groups_.size()); ++i) {
        while (!stack.empty() && groups_[std::size_t(stack.back())].level >= groups_[std::size_t(i)].level) {
            groups_[std::size_t(stack.back())].end = i;
            stack.pop_back();
        }
        stack.push_back(i);
    }
    for (int i : stack)
        groups_[std::size_t(i)].end = int(groups_.size());
}

void GridViewModel::buildItems() {
    items_.clear();
    rowOfSource_.assign(std::size_t(sourceRows_), -1);
    if (groups_.empty()) {
        items_ = filtered_;
    } else {
        const int innermost = int(groupBy_.size()) - 1;
        items_.reserve(filtered_.size() + groups_.size());
        int g = 0;
        while (g < int(groups_.size())) {
            Group &group = groups_[std::size_t(g)];
            group.row = int(items_.size());
            items_.push_back(-(g + 1));
            if (!group.expanded) {
                for (int h = g + 1; h < group.end; ++h)
                    groups_[std::size_t(h)].row = -1;
                g = group.end;
                continue;
            }
            if (group.level == innermost)
                items_.insert(items_.end(), filtered_.begin() + group.first,
                              filtered_.begin() + group.first + group.count);
            ++g;
        }
    }
    for (int i = 0; i < int(items_.size()); ++i)
        if (items_[std::size_t(i)] >= 0)
            rowOfSource_[std::size_t(items_[std::size_t(i)])] = i;
}

int GridViewModel::sourceRowAt(int row) const {
    return std::max(itemAt(row), -1);
}

int GridViewModel::groupAt(int row) const {
    const int item = itemAt(row);
    return item >= 0 || item == gone ? -1 : -item - 1;
}

int GridViewModel::rowOfSourceRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRows_)
        return -1;
    return rowOfSource_[std::size_t(sourceRow)];
}

int GridViewModel::rowShowing(int sourceRow) const {
    const int own = rowOfSourceRow(sourceRow);
    if (own >= 0)
        return own;
    const int p = filteredPosition(sourceRow);
    if (p < 0 || leafGroup_.empty())
        return -1;
    int outermostCollapsed = -1;
    for (int g = leafGroup_[std::size_t(p)]; g >= 0; g = groups_[std::size_t(g)].parent)
        if (!groups_[std::size_t(g)].expanded)
            outermostCollapsed = g;
    return outermostCollapsed >= 0 ? groups_[std::size_t(outermostCollapsed)].row : -1;
}

QString GridViewModel::groupText(int group) const {
    const Group &g = groups_[std::size_t(group)];
    const int column = groupBy_[g.level].column;
    // One substitution for all three: a value holding "%1" stays as it is.
    return QStringLiteral("%1 : %2 (%3)")
        .arg(columnCaption(column), displayText(filtered_[std::size_t(g.first)], column), QString::number(g.count));
}

int GridViewModel::groupOfPath(const QString &path) const {
    if (groupOfPath_.isEmpty() && !groups_.empty()) {
        groupOfPath_.reserve(qsizetype(groups_.size()));
        for (int g = 0; g < int(groups_.size()); ++g)
            groupOfPath_.insert(groups_[std::size_t(g)].path, g);
    }
    return groupOfPath_.value(path, -1);
}

void GridViewModel::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || group >= int(groups_.size()) || groups_[std::size_t(group)].expanded == expanded)
        return;
    beginResetModel();
    Group &g = groups_[std::size_t(group)];
    g.expanded = expanded;
    if (expanded)
        expandedPaths_.insert(g.path);
    else
        expandedPaths_.remove(g.path);
    buildItems();
    endResetModel();
}

void GridViewModel::setAllGroupsExpanded(bool expanded) {
    if (groups_.empty())
        return;
    beginResetModel();
    for (Group &g : groups_) {
        g.expanded = expanded;
        if (expanded)
            expandedPaths_.insert(g.path);
    }
    if (!expanded)
        expandedPaths_.clear();
    buildItems();
    endResetModel();
}

bool GridViewModel::revealSourceRow(int sourceRow) {
    const int p = filteredPosition(sourceRow);
    if (p < 0 || leafGroup_.empty())
        return false;
    std::vector<int> collapsed;
    for (int g = leafGroup_[std::size_t(p)]; g >= 0; g = groups_[std::size_t(g)].parent)
        if (!groups_[std::size_t(g)].expanded)
            collapsed.push_back(g);
    if (collapsed.empty())
        return false;
    beginResetModel();
    for (int g : collapsed) {
        groups_[std::size_t(g)].expanded = true;
        expandedPaths_.insert(groups_[std::size_t(g)].path);
    }
    buildItems();
    endResetModel();
    return true;
}

int GridViewModel::filteredPosition(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRows_)
        return -1;
    return position_[std::size_t(sourceRow)];
}

int GridViewModel::insertionPosition(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRows_)
        return 0;
    const int own = position_[std::size_t(sourceRow)];
    if (own >= 0)
        return own;
    const int at = orderIndex_[std::size_t(sourceRow)];
    const auto it = std::lower_bound(filtered_.begin(), filtered_.end(), at, [this](int row, int index) {
        return orderIndex_[std::size_t(row)] < index;
    });
    return int(it - filtered_.begin());
}

QVariant GridViewModel::value(int sourceRow, int column) const {
    if (!source_ || column < 0 || column >= columns_.size())
        return {};
    const int sc = columns_[column].sourceColumn;
    if (sourceRow < 0 || sourceRow >= sourceRows_ || sc < 0 || sc >= source_->columnCount())
        return {};
    return source_->data(source_->index(sourceRow, sc), Qt::EditRole);
}

QString GridViewModel::displayText(int sourceRow, int column) const {
    if (column < 0 || column >= int(formatters_.size()))
        return {};
    return formatters_[std::size_t(column)].text(value(sourceRow, column));
}

int GridViewModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return applying_ ? applying_->rowCount() : int(items_.size());
}

int GridViewModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridViewModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const int item = itemAt(index.row());
    if (item == gone)
        return {};
    if (item < 0) {
        const int g = -item - 1;
        switch (role) {
        case Qt::DisplayRole: return groupText(g);
        case SourceRowRole: return -1;
        case GroupRowRole: return true;
        case GroupLevelRole: return groups_[std::size_t(g)].level;
        case GroupExpandedRole: return groups_[std::size_t(g)].expanded;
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
