#pragma once
// A column's custom condition, as the "(Custom...)" dialog sets it: one or two comparisons
// joined by AND or OR. Texts compare ignoring capitals, as the filter row does (the cell's text),
// and "is less than", "is greater than" and their or-equal forms in the order the grid sorts
// texts in;
// dates compare as days; numbers as numbers where both the value and the operand are numbers.
// "is like" takes % for any run of characters and _ for one character.
#include <QCollator>
#include <QDate>
#include <QString>
#include <QStringList>

namespace wik::grid {

enum class CustomOperator {
    None, // no comparison
    Equals,
    NotEquals,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Blank,
    NotBlank,
    Contains,
    NotContains,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
    Like,
    NotLike,
};

// The operators as the dialog lists them (without None) and as the panel writes them.
QList<CustomOperator> customOperators();
QString customOperatorText(CustomOperator op);
// Whether an operator reads an operand (not "is blank", "is not blank").
bool takesOperand(CustomOperator op);

struct CustomComparison {
    CustomOperator op = CustomOperator::None;
    QString text; // the operand as typed (not for date columns)
    QDate date;   // the operand of a date column
    friend bool operator==(const CustomComparison &, const CustomComparison &) = default;
};

struct CustomCondition {
    CustomComparison first;
    CustomComparison second;
    bool orJoined = false; // false: AND
    bool isEmpty() const { return first.op == CustomOperator::None && second.op == CustomOperator::None; }
    friend bool operator==(const CustomCondition &, const CustomCondition &) = default;
};

// What one comparison reads of a row: the cell's text case-folded, its day for a date column,
// its number where it has one.
struct CustomRowValue {
    QStringView folded;
    bool isDate = false;
    qint64 day = 0;     // julian day when isDate and not blank
    bool hasDay = false;
    bool hasNumber = false;
    double number = 0;
};

// One comparison made ready for many rows (its operand folded, parsed, its pattern split once).
class CustomMatcher {
public:
    CustomMatcher() = default;
    // collator: the one the grid sorts texts with (ignoring capitals), for the texts' less and
    // greater; null compares them character by character. It outlives the matcher.
    CustomMatcher(const CustomComparison &comparison, bool dateColumn,
                  const QCollator *collator = nullptr);
    bool isSet() const { return op_ != CustomOperator::None; }
    // Whether it compares numbers (a comparison whose operand is a number, in a column of no dates).
    bool readsNumbers() const;
    bool matches(const CustomRowValue &value) const;

private:
    CustomOperator op_ = CustomOperator::None;
    QString folded_;
    bool hasNumber_ = false;
    double number_ = 0;
    bool dateColumn_ = false;
    qint64 day_ = 0;
    const QCollator *collator_ = nullptr;
};

// "%" any run of characters, "_" one character; both already case-folded.
bool likeMatches(QStringView text, QStringView pattern);

} // namespace wik::grid
