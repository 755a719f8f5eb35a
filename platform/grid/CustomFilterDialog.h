#pragma once
// The "(Custom...)" dialog of a column's drop-down: the column named, two comparisons (an
// operator and a value: a date box for a date column, else a box that offers the column's
// values) joined by AND or OR. It shows the column's condition as it stands; OK sets it.
#include "CustomCondition.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QRadioButton;

namespace wik::grid {

class DateEdit;

class CustomFilterDialog : public QDialog {
    Q_OBJECT
public:
    CustomFilterDialog(int column, const QString &caption, bool dateColumn, const QStringList &values,
                       const CustomCondition &condition, QWidget *parent = nullptr);

    int column() const { return column_; }
    CustomCondition condition() const;

    // The parts of one comparison row (0: first, 1: second), for keys and tests alike.
    QComboBox *operatorBox(int row) const { return rows_[row].op; }
    QComboBox *valueBox(int row) const { return rows_[row].value; } // null for a date column
    DateEdit *dateBox(int row) const { return rows_[row].date; }    // null for other columns
    QRadioButton *andButton() const { return and_; }
    QRadioButton *orButton() const { return or_; }

private:
    struct Row {
        QComboBox *op = nullptr;
        QComboBox *value = nullptr;
        DateEdit *date = nullptr;
    };
    void showOperand(int row);

    int column_;
    Row rows_[2];
    QRadioButton *and_;
    QRadioButton *or_;
};

} // namespace wik::grid
