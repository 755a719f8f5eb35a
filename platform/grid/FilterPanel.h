#pragma once
// The filter panel: the strip under the rows, shown while any filter condition is set, that
// writes the whole filter as text, switches it off and on again without losing it, clears it,
// and offers the filters recently used in this run (a drop-down at its text). Painted in the
// style sheet's filter box colours; each control is a Tab stop.
#include "GridPalette.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QMenu;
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
    // The recent filters, newest first, as the panel writes them.
    void setRecentFilters(const QStringList &descriptions);
    QToolButton *recentButton() const { return recent_; }
    QMenu *recentMenu() const { return recentMenu_; }

signals:
    void enabledToggled(bool enabled);
    void clearRequested();
    void recentChosen(int index); // into the list last given

private:
    QCheckBox *switch_;
    QLabel *text_;
    QToolButton *clear_;
    QToolButton *recent_;
    QMenu *recentMenu_;
};

} // namespace wik::grid
