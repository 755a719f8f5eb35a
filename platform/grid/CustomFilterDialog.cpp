/*
 * Builds the custom-filter dialog's two comparison rows from a given condition and reads them back
 * as a CustomCondition. Each row has an operator box, holding an empty None entry and then the
 * listed operators, plus either a date box or an editable box over one shared list of the column's
 * values. showOperand enables a row's operand box only when its operator reads one, and it runs on
 * every operator change. condition() drops rows that have no operand, moves a lone second
 * comparison into first place, and keeps OR only while two comparisons remain.
 */
#include "CustomFilterDialog.h"

#include "DateEdit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace wik::grid {

CustomFilterDialog::CustomFilterDialog(int column, const QString &caption, bool dateColumn,
                                       const QStringList &values, const CustomCondition &condition, QWidget *parent)
    : QDialog(parent), column_(column), and_(new QRadioButton(QStringLiteral("And"), this)),
      or_(new QRadioButton(QStringLiteral("Or"), this)) {
    setObjectName(QStringLiteral("customFilterDialog"));
    setWindowTitle(QStringLiteral("Custom Filter"));
    auto *title = new QLabel(QStringLiteral("Show rows where: %1").arg(caption), this);
    title->setObjectName(QStringLiteral("customFilterColumn"));
    title->setTextFormat(Qt::PlainText);

    // One list of the column's values for both boxes: no item objects, however long it is.
    auto *offered = new QStringListModel(values, this);
    auto *grid = new QGridLayout;
    const CustomComparison *given[2] = {&condition.first, &condition.second};
    for (int r = 0; r < 2; ++r) {
        Row &row = rows_[r];
        row.op = new QComboBox(this);
        row.op->setObjectName(QStringLiteral("customFilterOperator%1").arg(r + 1));
        row.op->addItem(QString(), int(CustomOperator::None));
        for (CustomOperator op : customOperators())
            row.op->addItem(customOperatorText(op), int(op));
        // An empty condition opens with "equals" in the first row, so the operator can type a
        // value at once; the second row stays on the empty None entry.
        CustomOperator op = given[r]->op;
        if (r == 0 && condition.isEmpty())
            op = CustomOperator::Equals;
        // Each item stores its operator as an int, so findData finds the entry that matches the
        // given operator.
        row.op->setCurrentIndex(row.op->findData(int(op)));
        // The comparisons take grid rows 0 and 2, and row 1 holds the And/Or buttons added below.
        grid->addWidget(row.op, r == 0 ? 0 : 2, 0);
        if (dateColumn) {
            row.date = new DateEdit(this);
            row.date->setObjectName(QStringLiteral("customFilterDate%1").arg(r + 1));
            row.date->setDate(given[r]->date);
            grid->addWidget(row.date, r == 0 ? 0 : 2, 1);
        } else {
            row.value = new QComboBox(this);
            row.value->setObjectName(QStringLiteral("customFilterValue%1").arg(r + 1));
            row.value->setEditable(true);
            // A typed value stays only the operand and is never added to the shared list of column
            // values.
            row.value->setInsertPolicy(QComboBox::NoInsert);
            row.value->setModel(offered);
            // No item is selected, so setEditText shows the given operand rather than the first
            // offered value.
            row.value->setCurrentIndex(-1);
            row.value->setEditText(given[r]->text);
            row.value->setMinimumWidth(180);
            grid->addWidget(row.value, r == 0 ? 0 : 2, 1);
        }
        connect(row.op, &QComboBox::currentIndexChanged, this, [this, r] { showOperand(r); });
        // Run once here so the operand box starts enabled or disabled to match the chosen
        // operator.
        showOperand(r);
    }
    and_->setObjectName(QStringLiteral("customFilterAnd"));
    or_->setObjectName(QStringLiteral("customFilterOr"));
    (condition.orJoined ? or_ : and_)->setChecked(true);
    auto *join = new QHBoxLayout;
    join->addWidget(and_);
    join->addWidget(or_);
    join->addStretch(1);
    grid->addLayout(join, 1, 0, 1, 2);

    auto *hint = new QLabel(QStringLiteral("Use _ for one character, % for any run of characters."), this);
    hint->setObjectName(QStringLiteral("customFilterHint"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addWidget(buttons);
}

void CustomFilterDialog::showOperand(int r) {
    const bool reads = takesOperand(CustomOperator(rows_[r].op->currentData().toInt()));
    if (rows_[r].value)
        rows_[r].value->setEnabled(reads);
    if (rows_[r].date)
        rows_[r].date->setEnabled(reads);
}

CustomCondition CustomFilterDialog::condition() const {
    CustomCondition c;
    CustomComparison *out[2] = {&c.first, &c.second};
    for (int r = 0; r < 2; ++r) {
        const Row &row = rows_[r];
        out[r]->op = CustomOperator(row.op->currentData().toInt());
        // "Is blank" and "is not blank" keep their operator without an operand.
        if (!takesOperand(out[r]->op))
            continue;
        if (row.date)
            out[r]->date = row.date->date();
        else
            out[r]->text = row.value->currentText();
        // A comparison with nothing to compare with is left out.
        if ((row.date && !out[r]->date.isValid()) || (row.value && out[r]->text.isEmpty()))
            *out[r] = {};
    }
    // Example: an empty first row and "contains x" in the second give first = contains x and an
    // empty second.
    if (c.first.op == CustomOperator::None) {
        c.first = c.second;
        c.second = {};
    }
    // A single comparison is always AND-joined, so it compares equal to the same condition however
    // the buttons stand.
    c.orJoined = or_->isChecked() && c.second.op != CustomOperator::None;
    return c;
}

} // namespace wik::grid
