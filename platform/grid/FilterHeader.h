#pragma once
// The column headers with the filter row under them: a header view that owns one editor per
// column (a line editor; a date box for date and date-time columns), keeps a strip under the
// captions for them and moves each editor with its column whenever a column is resized or
// moved or the table scrolls. It paints the captions itself, with the sort marks and the
// filter drop-down button at the right of each, and lets a caption be dragged out (to the
// group-by box).
#include "GridColumn.h"
#include "GridPalette.h"
#include "GridViewModel.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QSet>

class QTableView;

namespace wik::grid {

class DateEdit;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QTableView *table);

    // One editor per column: "filterEditor_<column>", or for a date column the date box
    // "filterDate_<column>" (editor() then gives its text box). Fresh editors, without text.
    void setEditorColumns(const QList<GridColumn> &columns);
    int editorCount() const { return int(editors_.size()); }
    QLineEdit *editor(int column) const;
    DateEdit *dateEditor(int column) const; // null for a column that is no date column
    QWidget *editorWidget(int column) const;
    // Empties every editor (the filter was cleared).
    void clearEditors();

    // The drop-down button of a column, in the header viewport's coordinates.
    QRect dropDownButtonRect(int column) const;
    // The columns whose drop-down holds a filter: their buttons are highlighted.
    void setValueFilteredColumns(const QSet<int> &columns);

    void setSortColumns(const QList<SortColumn> &columns);
    void setGridPalette(const GridPalette &palette);
    static QString columnMimeType();

    QSize sizeHint() const override;

public slots:
    void adjustEditors();

signals:
    // The operator changed a filter text (each keystroke; only real changes).
    void filterTextChanged(int column, const QString &text);
    // The operator picked a date in a date column's box, or emptied it (an invalid date).
    void filterDateChanged(int column, const QDate &date);
    // The drop-down button of a column was pressed.
    void dropDownRequested(int column);
    // The operator entered a column's filter text box (before the first keystroke).
    void editorEntered(int column);
    // A caption was clicked: plain, with Shift (add a sort column) or Ctrl (remove one).
    void sortRequested(int column, Qt::KeyboardModifiers modifiers);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int editorHeight() const;
    void startColumnDrag(int column);

    QList<QWidget *> editors_;
    QList<QLineEdit *> lineEditors_; // the text box of each editor
    QSet<int> valueFiltered_;
    QStringList applied_; // the text each editor last applied
    QList<SortColumn> sortColumns_;
    GridPalette palette_;
    Qt::KeyboardModifiers clickModifiers_;
    int pressedSection_ = -1;
    QPoint pressPos_;
    bool suppressClick_ = false;
};

} // namespace wik::grid
