#pragma once
// The filter panel: the strip under the rows, shown while any filter condition is set, that
// writes the whole filter as text, switches it off and on again without losing it, and clears
// it. Painted in the style sheet's filter box colours.
#include "GridPalette.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace wik::grid {

class FilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget *parent = nullptr);

    void setGridPalette(const GridPalette &palette);
    // What the panel shows; an empty description hides it.
    void setFilter(const QString &description, bool enabled);

    QString text() const;
    bool isFilterEnabled() const;
    QCheckBox *enabledBox() const { return switch_; }
    QToolButton *clearButton() const { return clear_; }

signals:
    void enabledToggled(bool enabled);
    void clearRequested();

private:
    QCheckBox *switch_;
    QLabel *text_;
    QToolButton *clear_;
};

} // namespace wik::grid
