/*
 * Holds each column's filter conditions together with the per-row data they read, decides whether
 * a row passes, and tells the caller how each new condition changes the set of passing rows. Each
 * set method stores a condition and returns a Change derived from the old and new values.
 * prepare() then lazily builds, from the ValueReader and the column's CellFormatter, the folded
 * texts, days, numbers and value index that the active conditions need; passes() and
 * passesColumn() dereference these without checks. setRowCount() drops that data, while
 * followEdit() patches it for the edited rows and calls prepare() again.
 */
#include "GridFilter.h"

#include <QHash>

#include <QLocale>

#include <cmath>
#include <limits>

namespace wik::grid {

namespace {

// Stands for a row without a valid day in the per-row days, where every other row holds its day's
// Julian number.
constexpr qint64 noDay = std::numeric_limits<qint64>::min();

// A value's number, for the custom comparisons; NaN for NULL and for values that are no number.
double numberOf(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toDouble();
    default: break;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Quotes inside a value are doubled, so the text reads back unambiguously.
QString quoted(const QString &text) {
    // O'Neil becomes 'O''Neil' once the quote is doubled and the whole is wrapped in single
    // quotes.
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The order of the tests matters: adding a condition to a column that had none narrows, removing
// one widens, and only when both sides are set do the caller's widens and narrows flags decide,
// widens being tested first.
GridFilter::Change setChange(bool wasEmpty, bool isEmpty, bool widens, bool narrows) {
    if (wasEmpty && isEmpty)
        return GridFilter::Change::None;
    if (wasEmpty)
        return GridFilter::Change::Narrower;
    if (isEmpty)
        return GridFilter::Change::Wider;
    if (widens)
        return GridFilter::Change::Wider;
    if (narrows)
        return GridFilter::Change::Narrower;
    return GridFilter::Change::Other;
}

} // namespace

// The per-row caches sit behind unique_ptr so that a null pointer means not read yet, which
// texts(), days(), numbers() and valueIndex() test before building.
struct GridFilter::Condition {
    DisplayKind kind = DisplayKind::PlainText;
    QString text;
    QString folded;
    QDate date;
    ValueSelection selection;
    CustomCondition custom;
    CustomMatcher first; // the custom condition's comparisons, made ready
    CustomMatcher second;

    // What the conditions read, per source row.
    std::unique_ptr<FoldedTextColumn> texts;
    std::unique_ptr<std::vector<qint64>> days;
    std::unique_ptr<std::vector<double>> numbers; // NaN: no number
    std::unique_ptr<ValueIndexColumn> index;
    // Indexed by the value index's text id, filled by prepare() and cleared whenever the selection
    // changes, so it is then recomputed from scratch.
    std::vector<char> checked; // per distinct text of index: the value list lets it pass

    bool isDateColumn() const { return kind == DisplayKind::ShortDate || kind == DisplayKind::DateTime; }
    // Decides whether the column takes part in passes(); the enabled switch is not considered
    // here.
    bool hasAny() const {
        return !folded.isEmpty() || date.isValid() || !selection.isEmpty() || !custom.isEmpty();
    }
    // Only the per-row caches go; the conditions themselves stay and apply to the re-read rows.
    void dropRows() {
        texts.reset();
        days.reset();
        numbers.reset();
        index.reset();
        checked.clear();
    }
};

namespace {
// The texts a value index reads, row by row: a date column's days each written once (its rows
// hold few days, each on many rows), and whether every value was a text shown as it is.
class IndexTexts {
public:
    // Date columns take the day path in of(); every other kind goes through the formatter's
    // dayText().
    IndexTexts(const CellFormatter &formatter, bool areValues)
        : f_(formatter), areValues_(areValues && formatter.kind() == DisplayKind::PlainText),
          dated_(formatter.kind() == DisplayKind::ShortDate || formatter.kind() == DisplayKind::DateTime) {}

    QString of(const QVariant &value) {
        if (dated_) {
            const QDate d = CellFormatter::day(value);
            // A value without a valid day, such as NULL, gets its formatted text directly and
            // leaves the day cache alone.
            if (!d.isValid())
                return f_.dayText(value);
            const qint64 day = d.toJulianDay();
            // Consecutive rows on the same day skip the hash lookup, and a day seen before reuses
            // its stored text, so each distinct day is formatted once.
            if (day != lastDay_) {
                lastDay_ = day;
                auto it = days_.constFind(day);
                if (it == days_.constEnd())
                    it = days_.insert(day, f_.dayText(value));
                lastText_ = *it;
            }
            return lastText_;
        }
        // Value mode can only start true for a plain-text column and switches off for good at the
        // first non-null value that is neither a QString nor a QUuid.
        if (areValues_ && value.isValid() && !value.isNull()) {
            const int type = value.typeId();
            areValues_ = type == QMetaType::QString || type == QMetaType::QUuid;
        }
        return f_.dayText(value);
    }
    bool areValues() const { return areValues_; }

private:
    const CellFormatter &f_;
    bool areValues_;
    bool dated_;
    qint64 lastDay_ = std::numeric_limits<qint64>::min();
    QString lastText_;
    QHash<qint64, QString> days_;
};
} // namespace

GridFilter::GridFilter(ValueReader reader) : reader_(std::move(reader)) {}

GridFilter::~GridFilter() = default;

// Conditions are rebuilt empty, one per column, each taking its column's display kind; formatters_
// and conditions_ share the column index.
void GridFilter::setColumns(const QList<GridColumn> &columns) {
    formatters_.clear();
    conditions_.clear();
    conditions_.resize(std::size_t(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        formatters_.emplace_back(columns[c]);
        conditions_[std::size_t(c)].kind = columns[c].kind;
    }
}

// Caches are rebuilt only when prepare() or a drop-down asks for them, so rows_ must be set before
// that.
void GridFilter::setRowCount(int rows) {
    rows_ = rows;
    for (Condition &c : conditions_)
        c.dropRows();
}

void GridFilter::followEdit(const SourceEdit &edit, int rows) {
    rows_ = rows;
    // Only inserted and changed rows have new values to read; removed and moved rows just shift
    // what is cached.
    const bool reads = edit.kind == SourceEdit::Insert || edit.kind == SourceEdit::Change;
    for (int column = 0; column < int(conditions_.size()); ++column) {
        Condition &c = conditions_[std::size_t(column)];
        // Text caches are patched by the edit's own kind: inserted and changed rows get freshly
        // formatted text, removals and moves only reshuffle the stored offsets.
        if (c.texts) {
            switch (edit.kind) {
            case SourceEdit::Insert:
                for (int r = edit.first; r <= edit.last; ++r)
                    c.texts->insert(r, displayText(r, column));
                break;
            case SourceEdit::Remove: c.texts->erase(edit.first, edit.count()); break;
            case SourceEdit::Move: c.texts->move(edit.first, edit.last, edit.destination); break;
            case SourceEdit::Change:
                for (int r = edit.first; r <= edit.last; ++r)
                    c.texts->replace(r, displayText(r, column));
                break;
            }
        }
        if (c.days) {
            // edit.apply reshapes the vector to the new rows, filling new slots with noDay; the
            // loop then writes the real days of inserted or changed rows.
            edit.apply(*c.days, noDay);
            if (reads)
                for (int r = edit.first; r <= edit.last; ++r) {
                    const QDate d = CellFormatter::day(reader_(r, column));
                    (*c.days)[std::size_t(r)] = d.isValid() ? d.toJulianDay() : noDay;
                }
        }
        if (c.numbers) {
            edit.apply(*c.numbers, std::numeric_limits<double>::quiet_NaN());
            if (reads)
                for (int r = edit.first; r <= edit.last; ++r)
                    (*c.numbers)[std::size_t(r)] = numberOf(reader_(r, column));
        }
        if (c.index) {
            // IndexTexts starts from the index's current flag, so one non-text value among the new
            // rows clears it for good.
            IndexTexts texts(formatters_[std::size_t(column)], c.index->textsAreValues());
            c.index->followEdit(edit, [&](int r) { return texts.of(reader_(r, column)); });
            c.index->setTextsAreValues(texts.areValues());
        }
    }
    // Running prepare() again extends checked for any distinct texts the new rows added to the
    // index.
    prepare();
}

GridFilter::Change GridFilter::setText(int column, const QString &text) {
    if (column < 0 || column >= int(conditions_.size()))
        return Change::None;
    Condition &c = conditions_[std::size_t(column)];
    // Comparison works on the folded text, so only a change that survives folding counts.
    const QString folded = text.toCaseFolded();
    const QString old = c.folded;
    c.text = text;
    c.folded = folded;
    if (folded == old)
        return Change::None; // same filter, only the case differs
    // Typing a letter more can only remove rows; deleting one can only bring rows back.
    if (folded.contains(old))
        return Change::Narrower;
    if (old.contains(folded))
        return Change::Wider;
    return Change::Other;
}

QString GridFilter::text(int column) const {
    return column >= 0 && column < int(conditions_.size()) ? conditions_[std::size_t(column)].text : QString();
}

GridFilter::Change GridFilter::setDate(int column, const QDate &date) {
    if (column < 0 || column >= int(conditions_.size()))
        return Change::None;
    Condition &c = conditions_[std::size_t(column)];
    // Every invalid date is normalized to the null QDate, so equality with the stored date works
    // and isValid() alone means the condition is set.
    const QDate d = date.isValid() ? date : QDate();
    if (d == c.date)
        return Change::None;
    const bool was = c.date.isValid();
    c.date = d;
    // Setting a day where there was none narrows, removing it widens, and moving from one day to
    // another is Other.
    return setChange(!was, !d.isValid(), false, false);
}

QDate GridFilter::date(int column) const {
    return column >= 0 && column < int(conditions_.size()) ? conditions_[std::size_t(column)].date : QDate();
}

GridFilter::Change GridFilter::setValues(int column, const ValueSelection &selection) {
    if (column < 0 || column >= int(conditions_.size()))
        return Change::None;
    Condition &c = conditions_[std::size_t(column)];
    if (c.selection == selection)
        return Change::None;
    const ValueSelection old = c.selection;
    c.selection = selection;
    // checked is cleared so prepare() recomputes the flag of every distinct text against the new
    // selection.
    c.checked.clear();
    const QSet<QString> before(old.values.begin(), old.values.end());
    const QSet<QString> after(selection.values.begin(), selection.values.end());
    // Checking more values lets more rows through, unchecking lets fewer.
    const bool widens = before.size() <= after.size() && after.contains(before) &&
                        (selection.blanks || !old.blanks) && (selection.nonBlanks || !old.nonBlanks);
    const bool narrows = after.size() <= before.size() && before.contains(after) &&
                         (old.blanks || !selection.blanks) && (old.nonBlanks || !selection.nonBlanks);
    return setChange(old.isEmpty(), selection.isEmpty(), widens, narrows);
}

ValueSelection GridFilter::values(int column) const {
    return column >= 0 && column < int(conditions_.size()) ? conditions_[std::size_t(column)].selection
                                                          : ValueSelection();
}

GridFilter::Change GridFilter::setEnabled(bool enabled) {
    // With no condition set the passing rows are all rows either way, hence None.
    if (enabled == enabled_)
        return Change::None;
    enabled_ = enabled;
    if (!hasConditions())
        return Change::None;
    return enabled ? Change::Narrower : Change::Wider;
}

GridFilter::Change GridFilter::clear() {
    // The result compares with the state before clearing: an active filter turning into none can
    // only bring rows back.
    const bool had = isActive();
    for (Condition &c : conditions_) {
        c.text.clear();
        c.folded.clear();
        c.date = {};
        c.selection = {};
        c.checked.clear();
        c.custom = {};
        c.first = c.second = {};
    }
    // Clearing also turns the switch back on; with no conditions left this changes no rows.
    enabled_ = true;
    return had ? Change::Wider : Change::None;
}

bool GridFilter::hasConditions() const {
    for (const Condition &c : conditions_)
        if (c.hasAny())
            return true;
    return false;
}

bool GridFilter::hasValues(int column) const {
    return column >= 0 && column < int(conditions_.size()) && !conditions_[std::size_t(column)].selection.isEmpty();
}

QString GridFilter::displayText(int row, int column) const {
    // texts() and the Insert and Change paths of followEdit() both format through this, so cached
    // and fresh texts agree.
    return formatters_[std::size_t(column)].text(reader_(row, column));
}

const FoldedTextColumn &GridFilter::texts(int column) {
    auto &slot = conditions_[std::size_t(column)].texts;
    if (!slot) {
        slot = std::make_unique<FoldedTextColumn>();
        // 24 characters per row is only the starting reservation; the buffer grows when texts are
        // longer.
        slot->reserve(rows_, 24);
        for (int r = 0; r < rows_; ++r)
            slot->append(displayText(r, column));
    }
    return *slot;
}

void GridFilter::readTexts(int column) {
    if (column >= 0 && column < int(conditions_.size()))
        texts(column);
}

const std::vector<qint64> &GridFilter::days(int column) {
    auto &slot = conditions_[std::size_t(column)].days;
    if (!slot) {
        // Rows whose value has no valid day keep noDay.
        slot = std::make_unique<std::vector<qint64>>(std::size_t(rows_), noDay);
        for (int r = 0; r < rows_; ++r) {
            const QDate d = CellFormatter::day(reader_(r, column));
            if (d.isValid())
                (*slot)[std::size_t(r)] = d.toJulianDay();
        }
    }
    return *slot;
}

const std::vector<double> &GridFilter::numbers(int column) {
    auto &slot = conditions_[std::size_t(column)].numbers;
    if (!slot) {
        slot = std::make_unique<std::vector<double>>(std::size_t(rows_));
        for (int r = 0; r < rows_; ++r)
            (*slot)[std::size_t(r)] = numberOf(reader_(r, column));
    }
    return *slot;
}

GridFilter::Change GridFilter::setCustom(int column, const CustomCondition &condition) {
    if (column < 0 || column >= int(conditions_.size()))
        return Change::None;
    Condition &c = conditions_[std::size_t(column)];
    if (c.custom == condition)
        return Change::None;
    const bool was = !c.custom.isEmpty();
    c.custom = condition;
    // The matchers take collator_ as it is now, so a later setCollator() does not reach matchers
    // already built.
    c.first = CustomMatcher(condition.first, c.isDateColumn(), collator_);
    c.second = CustomMatcher(condition.second, c.isDateColumn(), collator_);
    // Between two set custom conditions no direction is worked out; any change of comparisons is
    // Other.
    return setChange(!was, condition.isEmpty(), false, false);
}

CustomCondition GridFilter::custom(int column) const {
    return column >= 0 && column < int(conditions_.size()) ? conditions_[std::size_t(column)].custom
                                                          : CustomCondition();
}

GridFilter::State GridFilter::state() const {
    State s;
    s.enabled = enabled_;
    for (const Condition &c : conditions_)
        s.columns.push_back({c.text, c.date, c.selection, c.custom});
    return s;
}

GridFilter::Change GridFilter::setState(const State &state) {
    const bool had = isActive();
    for (int column = 0; column < int(conditions_.size()); ++column) {
        Condition &c = conditions_[std::size_t(column)];
        // Columns beyond the saved state get an empty ColumnState, so a shorter state clears the
        // remaining columns, and extra saved columns are ignored.
        const ColumnState each = column < int(state.columns.size()) ? state.columns[std::size_t(column)] : ColumnState();
        c.text = each.text;
        c.folded = each.text.toCaseFolded();
        c.date = each.date;
        c.selection = each.selection;
        c.checked.clear();
        c.custom = each.custom;
        c.first = CustomMatcher(each.custom.first, c.isDateColumn(), collator_);
        c.second = CustomMatcher(each.custom.second, c.isDateColumn(), collator_);
    }
    enabled_ = state.enabled;
    // Old and new conditions are not compared, so any restore touching an active filter before or
    // after reports Other.
    return had || isActive() ? Change::Other : Change::None;
}

const ValueIndexColumn &GridFilter::valueIndex(int column) {
    auto &slot = conditions_[std::size_t(column)].index;
    if (!slot) {
        slot = std::make_unique<ValueIndexColumn>();
        // Starting with true lets IndexTexts decide, from the values it reads, whether the index's
        // texts are plain values.
        IndexTexts texts(formatters_[std::size_t(column)], true);
        slot->build(rows_, [&](int r) { return texts.of(reader_(r, column)); });
        slot->setTextsAreValues(texts.areValues());
    }
    return *slot;
}

void GridFilter::prepare() {
    for (int column = 0; column < int(conditions_.size()); ++column) {
        Condition &c = conditions_[std::size_t(column)];
        // Builds, for each active condition, the caches passesColumn() dereferences; a cache
        // already built is left as it is.
        if (!c.folded.isEmpty())
            texts(column);
        if (c.date.isValid())
            days(column);
        if (!c.custom.isEmpty()) {
            // The texts are built for every custom condition because passesColumn() always reads
            // the folded text for it.
            texts(column);
            // The numbers only where a comparison reads them: a text column's "begins with"
            // reads the texts alone.
            if (c.isDateColumn())
                days(column);
            else if (c.first.readsNumbers() || c.second.readsNumbers())
                numbers(column);
        }
        if (!c.selection.isEmpty()) {
            // Each distinct text checked or not once; texts the rows brought since, when they come.
            const ValueIndexColumn &index = valueIndex(column);
            const int known = int(c.checked.size());
            // Ids below known already have their flag; only ids the index added since then are
            // computed.
            if (known >= index.distinctCount())
                continue;
            const QSet<QString> wanted(c.selection.values.begin(), c.selection.values.end());
            c.checked.resize(std::size_t(index.distinctCount()), 0);
            for (int id = known; id < index.distinctCount(); ++id) {
                const QString &t = index.text(id);
                c.checked[std::size_t(id)] =
                    t.isEmpty() ? c.selection.blanks : (c.selection.nonBlanks || wanted.contains(t));
            }
        }
    }
}

bool GridFilter::passesColumn(int row, int column) const {
    const Condition &c = conditions_[std::size_t(column)];
    // Every set condition of the column must hold; the first that fails ends the test.
    if (!c.folded.isEmpty() && !c.texts->contains(row, c.folded))
        return false;
    if (c.date.isValid() && (*c.days)[std::size_t(row)] != c.date.toJulianDay())
        return false;
    if (!c.selection.isEmpty() && !c.checked[std::size_t(c.index->id(row))])
        return false;
    if (!c.custom.isEmpty()) {
        CustomRowValue v;
        v.folded = c.texts->text(row);
        // days and numbers exist only where prepare() built them, so a text column's custom
        // condition can run with neither.
        if (c.days) {
            const qint64 d = (*c.days)[std::size_t(row)];
            v.hasDay = d != noDay;
            v.day = d;
        }
        if (c.numbers) {
            const double n = (*c.numbers)[std::size_t(row)];
            v.hasNumber = !std::isnan(n);
            v.number = n;
        }
        // An unset comparison does not constrain: with only one set it alone decides, with both
        // set orJoined picks OR or AND, and with neither set the row passes.
        const bool a = !c.first.isSet() || c.first.matches(v);
        if (!c.second.isSet())
            return a;
        if (!c.first.isSet())
            return c.second.matches(v);
        return c.custom.orJoined ? a || c.second.matches(v) : a && c.second.matches(v);
    }
    return true;
}

bool GridFilter::passes(int row) const {
    // Switched off, every row passes whatever the conditions.
    if (!enabled_)
        return true;
    for (int column = 0; column < int(conditions_.size()); ++column)
        if (conditions_[std::size_t(column)].hasAny() && !passesColumn(row, column))
            return false;
    return true;
}

QString GridFilter::describe(const QStringList &captions) const {
    QStringList parts;
    QList<int> orParts; // custom conditions joined by OR: in brackets when more is written

    for (int column = 0; column < int(conditions_.size()); ++column) {
        const Condition &c = conditions_[std::size_t(column)];
        // captions.value() gives an empty caption for a column without one, so the name still
        // reads [].
        const QString name = QLatin1Char('[') + captions.value(column) + QLatin1Char(']');
        if (!c.text.isEmpty())
            parts << name + QLatin1String(" contains ") + quoted(c.text);
        if (c.date.isValid())
            parts << name + QLatin1String(" is on ") +
                         quoted(QLocale::system().toString(c.date, QLocale::ShortFormat));
        if (!c.selection.isEmpty()) {
            QStringList alternatives;
            for (const QString &v : c.selection.values)
                alternatives << name + QLatin1String(" = ") + quoted(v);
            if (c.selection.blanks)
                alternatives << name + QLatin1String(" is blank");
            if (c.selection.nonBlanks)
                alternatives << name + QLatin1String(" is not blank");
            // Several alternatives are bracketed and OR-joined, e.g. ([city] = 'Rome' or [city] is
            // blank).
            parts << (alternatives.size() > 1
                          ? QLatin1Char('(') + alternatives.join(QLatin1String(" or ")) + QLatin1Char(')')
                          : alternatives.first());
        }
        if (!c.custom.isEmpty()) {
            QStringList comparisons;
            for (const CustomComparison *k : {&c.custom.first, &c.custom.second}) {
                if (k->op == CustomOperator::None)
                    continue;
                QString part = name + QLatin1Char(' ') + customOperatorText(k->op);
                if (takesOperand(k->op))
                    part += QLatin1Char(' ') +
                            quoted(c.isDateColumn() ? QLocale::system().toString(k->date, QLocale::ShortFormat) : k->text);
                comparisons << part;
            }
            const QString join = c.custom.orJoined ? QStringLiteral(" or ") : QStringLiteral(" and ");
            parts << comparisons.join(join);
            // The part's index is kept so it can be bracketed once it is known that other parts
            // follow.
            if (comparisons.size() > 1 && c.custom.orJoined)
                orParts << int(parts.size()) - 1;
        }
    }
    // Brackets only when there is more than one part: a lone OR condition reads without them,
    // while [a] contains 'x' and ([b] < '3' or [b] > '9') keeps the OR together.
    if (parts.size() > 1)
        for (int i : orParts)
            parts[i] = QLatin1Char('(') + parts[i] + QLatin1Char(')');
    return parts.join(QLatin1String(" and "));
}

} // namespace wik::grid
