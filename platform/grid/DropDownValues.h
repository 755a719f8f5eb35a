#pragma once
// What a column's header drop-down lists: the column's distinct non-blank texts as the grid shows
// them (date-time columns: their days), in the column's ascending order. The order is made from
// the value index's distinct texts only and kept with the index until the rows change.
#include "SortKeyColumn.h"
#include "ValueIndexColumn.h"

#include <QCollator>
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace wik::grid {

class DropDownValues {
public:
    // A row's typed value in the column listed.
    using RowValue = std::function<QVariant(int row)>;

    // The collator the grid sorts texts with; it outlives this.
    explicit DropDownValues(const QCollator &collator);
    ~DropDownValues();

    QStringList list(const ValueIndexColumn &index, const RowValue &valueOf);
    // The day of each value list() gives, in the same order (date and date-time columns).
    QList<QDate> days(const ValueIndexColumn &index, const RowValue &valueOf);

private:
    std::vector<int> order(const ValueIndexColumn &index, const RowValue &valueOf);

    const QCollator &collator_;
    std::unique_ptr<PlainTextKeys> plainKeys_; // made on first need
};

} // namespace wik::grid
