#pragma once
// Repaints the band of a viewport between two heights (the rows a change names), or the whole
// viewport when the band is not laid out the way up (rows out of their visual order).
#include <QRect>
#include <QWidget>

namespace wik::grid {

inline void repaintRowBand(QWidget *viewport, int top, int bottom) {
    if (bottom < top) {
        viewport->update();
        return;
    }
    const QRect band = QRect(0, top, viewport->width(), bottom - top).intersected(viewport->rect());
    if (!band.isEmpty())
        viewport->update(band);
}

} // namespace wik::grid
