/*
 * Draws the vertical header beside the grid's rows as a fixed-width strip. Each section is filled
 * in the palette's indicator colour and shows the row's mark, taken from the owner's function, as
 * a small coloured square; the marked (focused) row also gets a triangle. Repaints are kept to the
 * rows that change: setMarkedRow and updateRows go through repaintRowBand, and selection changes
 * repaint nothing while highlighting stays off. Tool tips come from the same mark function, looked
 * up by the row under the pointer.
 */
#include "RowIndicator.h"

#include "RowBand.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <algorithm>

namespace wik::grid {

namespace {
constexpr int stripWidth = 16;
constexpr int markSize = 5;
}

RowIndicator::RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("rowIndicator"));
    // Fixed sections and no highlighting: the grid sets the row heights, and the strip does not
    // follow the selection (see selectionChanged).
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(8);
}

void RowIndicator::setGridPalette(const GridPalette &palette) {
    palette_ = palette;
    viewport()->update();
}

void RowIndicator::setMarkedRow(int row) {
    if (row == markedRow_)
        return;
    // Only the two rows whose triangle comes or goes repaint.
    const int was = markedRow_;
    markedRow_ = row;
    // Either row may be -1 or past the last row, for example when the old row is gone; such rows
    // are skipped instead of repainting the whole viewport, as updateRows would.
    for (const int r : {was, row})
        if (r >= 0 && r < count())
            updateRows(r, r);
}

void RowIndicator::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    // The strip shows the focused row (setMarkedRow) and the rows' marks, not the selection.
    if (highlightSections())
        QHeaderView::selectionChanged(selected, deselected);
}

void RowIndicator::updateRows(int first, int last) {
    // A range that is out of bounds or reversed repaints everything instead of guessing a band.
    if (first < 0 || last < first || last >= count()) {
        viewport()->update();
        return;
    }
    repaintRowBand(viewport(), sectionViewportPosition(first), sectionViewportPosition(last) + sectionSize(last));
}

void RowIndicator::setMarkFunction(std::function<RowMark(int row)> marks) {
    marks_ = std::move(marks);
    viewport()->update();
}

RowMark RowIndicator::markAt(int row) const {
    if (!marks_ || row < 0 || row >= count())
        return {};
    return marks_(row);
}

QRect RowIndicator::markRect(int row) const {
    // This is the same square paintSection draws, 2 pixels in and centred: a 20-pixel row at
    // viewport y 40 gives y = 40 + 7 = 47.
    const int y = sectionViewportPosition(row) + (sectionSize(row) - markSize) / 2;
    return QRect(2, y, markSize, markSize);
}

bool RowIndicator::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const RowMark mark = markAt(logicalIndexAt(help->pos()));
        // With no tip the event is ignored, but true is still returned, so the header's own tool
        // tip handling shows nothing.
        if (mark.isNull() || mark.toolTip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), mark.toolTip, viewport());
        }
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

QSize RowIndicator::sizeHint() const {
    // The strip's width is fixed: measuring row captions of 100,000 rows would be wasted work.
    return QSize(stripWidth, length());
}

void RowIndicator::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    // Below the last row the strip keeps its colour.
    const int end = length() - offset();
    if (end < viewport()->height()) {
        QPainter p(viewport());
        p.fillRect(QRect(0, std::max(0, end), viewport()->width(), viewport()->height()), palette_.indicator);
    }
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, palette_.indicator);
    painter->setPen(palette_.indicator.darker(130));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    const RowMark mark = markAt(logicalIndex);
    if (!mark.isNull()) {
        const QRect square(rect.left() + 2, rect.top() + (rect.height() - markSize) / 2, markSize, markSize);
        painter->fillRect(square, mark.colour);
    }
    if (logicalIndex == markedRow_) {
        // A small triangle pointing right, 5 pixels in from the right edge, 8 pixels tall and
        // centred on the row.
        const int cx = rect.right() - 5;
        const int cy = rect.center().y();
        QPolygon triangle;
        triangle << QPoint(cx - 2, cy - 4) << QPoint(cx - 2, cy + 4) << QPoint(cx + 2, cy);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette_.indicatorGlyph);
        painter->drawPolygon(triangle);
    }
    painter->restore();
}

} // namespace wik::grid
