/*
 * Evaluates a filter row's custom condition against prepared row values. CustomMatcher is built
 * once per condition from its operator and operand, and matches then tests each CustomRowValue
 * (folded text, optional day, optional number). Text operators compare case-folded text. Ordering
 * operators compare days in date columns, numbers where both sides read as numbers, and otherwise
 * text. likeMatches gives LIKE patterns with % and _ wildcards.
 */
#include "CustomCondition.h"

#include <QLocale>

namespace wik::grid {

// Every operator except None.
QList<CustomOperator> customOperators() {
    using O = CustomOperator;
    return {O::Equals,   O::NotEquals,   O::Less,       O::LessOrEqual,   O::Greater,  O::GreaterOrEqual,
            O::Blank,    O::NotBlank,    O::Contains,   O::NotContains,   O::BeginsWith, O::NotBeginsWith,
            O::EndsWith, O::NotEndsWith, O::Like,       O::NotLike};
}

QString customOperatorText(CustomOperator op) {
    switch (op) {
    case CustomOperator::None: return {};
    case CustomOperator::Equals: return QStringLiteral("equals");
    case CustomOperator::NotEquals: return QStringLiteral("does not equal");
    case CustomOperator::Less: return QStringLiteral("is less than");
    case CustomOperator::LessOrEqual: return QStringLiteral("is less than or equal to");
    case CustomOperator::Greater: return QStringLiteral("is greater than");
    case CustomOperator::GreaterOrEqual: return QStringLiteral("is greater than or equal to");
    case CustomOperator::Blank: return QStringLiteral("is blank");
    case CustomOperator::NotBlank: return QStringLiteral("is not blank");
    case CustomOperator::Contains: return QStringLiteral("contains");
    case CustomOperator::NotContains: return QStringLiteral("does not contain");
    case CustomOperator::BeginsWith: return QStringLiteral("begins with");
    case CustomOperator::NotBeginsWith: return QStringLiteral("does not begin with");
    case CustomOperator::EndsWith: return QStringLiteral("ends with");
    case CustomOperator::NotEndsWith: return QStringLiteral("does not end with");
    case CustomOperator::Like: return QStringLiteral("is like");
    case CustomOperator::NotLike: return QStringLiteral("is not like");
    }
    return {};
}

// None, Blank and NotBlank need no operand.
bool takesOperand(CustomOperator op) {
    return op != CustomOperator::None && op != CustomOperator::Blank && op != CustomOperator::NotBlank;
}

namespace {
// A number as the operator types it: the regional way or the plain one.
bool parseNumber(const QString &text, double &out) {
    // The regional reading is tried first, then Qt's plain reading of the trimmed text.
    bool ok = false;
    out = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok)
        out = text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

CustomMatcher::CustomMatcher(const CustomComparison &comparison, bool dateColumn,
                             const QCollator *collator)
    : op_(comparison.op), folded_(comparison.text.toCaseFolded()), dateColumn_(dateColumn),
      collator_(collator) {
    // A date operand is compared by Julian day. Its text becomes the regional short date so that
    // contains and begins-with match the text the cell shows.
    if (dateColumn_ && comparison.date.isValid()) {
        day_ = comparison.date.toJulianDay();
        folded_ = QLocale::system().toString(comparison.date, QLocale::ShortFormat).toCaseFolded();
    }
    // A date column never reads its operand as a number.
    hasNumber_ = !dateColumn_ && parseNumber(comparison.text, number_);
}

// True only for the six comparison operators, with a numeric operand, in a non-date column.
bool CustomMatcher::readsNumbers() const {
    using O = CustomOperator;
    const bool comparison = op_ == O::Equals || op_ == O::NotEquals || op_ == O::Less || op_ == O::LessOrEqual ||
                            op_ == O::Greater || op_ == O::GreaterOrEqual;
    return comparison && hasNumber_ && !dateColumn_;
}

bool CustomMatcher::matches(const CustomRowValue &v) const {
    using O = CustomOperator;
    const bool blank = v.folded.isEmpty();
    switch (op_) {
    case O::None: return true;
    case O::Blank: return blank;
    case O::NotBlank: return !blank;
    case O::Contains: return v.folded.contains(folded_);
    case O::NotContains: return !v.folded.contains(folded_);
    case O::BeginsWith: return v.folded.startsWith(folded_);
    case O::NotBeginsWith: return !v.folded.startsWith(folded_);
    case O::EndsWith: return v.folded.endsWith(folded_);
    case O::NotEndsWith: return !v.folded.endsWith(folded_);
    case O::Like: return likeMatches(v.folded, folded_);
    case O::NotLike: return !likeMatches(v.folded, folded_);
    default: break;
    }
    // The comparisons: days in a date column, numbers where both are numbers, else texts.
    int c = 0;
    if (dateColumn_) {
        // A row without a day satisfies only NotEquals.
        if (!v.hasDay)
            return op_ == O::NotEquals;
        c = v.day < day_ ? -1 : v.day > day_ ? 1 : 0;
    } else if (hasNumber_ && v.hasNumber) {
        c = v.number < number_ ? -1 : v.number > number_ ? 1 : 0;
    } else {
        if (blank && op_ != O::Equals && op_ != O::NotEquals)
            return false; // a blank is neither less nor greater than a value
        // Equal as the filter row reads texts; less and greater as the grid sorts them.
        c = v.folded.compare(QStringView(folded_));
        if (c != 0 && collator_ && op_ != O::Equals && op_ != O::NotEquals)
            c = collator_->compare(v.folded, QStringView(folded_));
    }
    switch (op_) {
    case O::Equals: return c == 0;
    case O::NotEquals: return c != 0;
    case O::Less: return c < 0;
    case O::LessOrEqual: return c <= 0;
    case O::Greater: return c > 0;
    case O::GreaterOrEqual: return c >= 0;
    default: return false;
    }
}

// Example: "abc" against "a%c". The 'a' matches. '%' marks pattern position 1 and text position 1.
// 'b' fails against 'c', so the '%' absorbs 'b'. Then 'c' matches and the pattern ends, so the
// result is true.
bool likeMatches(QStringView text, QStringView pattern) {
    // Greedy with one way back: the last % seen takes one more character when the rest fails.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || (pattern[p] != u'%' && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest, so "ab" is like "ab%".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace wik::grid
