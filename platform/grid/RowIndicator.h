#pragma once
// The row indicator: the strip left of the rows that marks the focused row with a triangle
// and, beside it, each row's own mark when the grid's owner gives one.
#include "GridPalette.h"

#include <QColor>
#include <QHeaderView>
#include <QString>

#include <functional>

namespace wik::grid {

// A row's mark: a small square in the colour, the text as its tool tip. No colour: no mark.
struct RowMark {
    QColor colour;
    QString toolTip;
    bool isNull() const { return !colour.isValid(); }
};

class RowIndicator : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicator(QWidget *parent = nullptr);

    void setGridPalette(const GridPalette &palette);
    void setMarkedRow(int row); // -1: no mark
    int markedRow() const { return markedRow_; }
    // The mark of each table row; unset: no marks.
    void setMarkFunction(std::function<RowMark(int row)> marks);
    bool hasMarkFunction() const { return bool(marks_); }
    RowMark markAt(int row) const;
    // Where a row's mark is painted, in the viewport's coordinates.
    QRect markRect(int row) const;
    // Repaints the strip beside the rows first..last (their marks were read anew).
    void updateRows(int first, int last);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    bool viewportEvent(QEvent *event) override;

private:
    GridPalette palette_;
    int markedRow_ = -1;
    std::function<RowMark(int row)> marks_;
};

} // namespace wik::grid
