/*
 * Shows the current filter as one line of text, with a clear button, an on/off check box and a
 * menu of recent filters. setFilter sets the text and the switch without raising signals; the
 * operator's actions come back as enabledToggled, clearRequested and recentChosen.
 */
#include "FilterPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace wik::grid {

FilterPanel::FilterPanel(QWidget *parent)
    : QWidget(parent), switch_(new QCheckBox(this)), text_(new QLabel(this)), clear_(new QToolButton(this)),
      recent_(new QToolButton(this)), recentMenu_(new QMenu(this)) {
    setObjectName(QStringLiteral("filterPanel"));
    switch_->setObjectName(QStringLiteral("filterPanelSwitch"));
    switch_->setToolTip(QStringLiteral("Filter on / off"));
    text_->setObjectName(QStringLiteral("filterPanelText"));
    text_->setTextFormat(Qt::PlainText); // values come from the data: never markup
    text_->setMinimumWidth(0);
    // The ignored horizontal policy lets the label shrink below its text, so a long description
    // never widens the panel; the tooltip keeps the full text.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clear_->setObjectName(QStringLiteral("filterPanelClear"));
    clear_->setText(QStringLiteral("\u00D7"));
    clear_->setToolTip(QStringLiteral("Clear filter"));
    clear_->setAutoRaise(true);
    clear_->setFocusPolicy(Qt::TabFocus);
    switch_->setFocusPolicy(Qt::TabFocus);
    recent_->setObjectName(QStringLiteral("filterPanelRecent"));
    recent_->setToolTip(QStringLiteral("Recent filters"));
    recent_->setArrowType(Qt::DownArrow);
    recent_->setAutoRaise(true);
    recent_->setFocusPolicy(Qt::TabFocus);
    recent_->setPopupMode(QToolButton::InstantPopup);
    recent_->setMenu(recentMenu_);
    recentMenu_->setObjectName(QStringLiteral("filterPanelRecentMenu"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(6);
    layout->addWidget(clear_);
    layout->addWidget(switch_);
    layout->addWidget(text_, 1);
    layout->addWidget(recent_);
    setAutoFillBackground(true);
    // The panel stays hidden until setFilter gets a non-empty description.
    hide();
    connect(switch_, &QCheckBox::toggled, this, &FilterPanel::enabledToggled);
    connect(clear_, &QToolButton::clicked, this, &FilterPanel::clearRequested);
}

void FilterPanel::setGridPalette(const GridPalette &palette) {
    QPalette own = this->palette();
    own.setColor(QPalette::Window, palette.filterBox);
    own.setColor(QPalette::WindowText, palette.filterText);
    own.setColor(QPalette::ButtonText, palette.filterText);
    own.setColor(QPalette::Text, palette.filterText);
    setPalette(own);
    text_->setFont(palette.contentFont);
}

void FilterPanel::setFilter(const QString &description, bool enabled) {
    text_->setText(description);
    text_->setToolTip(description);
    {
        // Blocked so that a change made from code does not come back as enabledToggled; only the
        // operator's toggle does.
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(enabled);
    }
    setVisible(!description.isEmpty());
}

QString FilterPanel::text() const {
    return text_->text();
}

void FilterPanel::setRecentFilters(const QStringList &descriptions) {
    recentMenu_->clear();
    for (int i = 0; i < descriptions.size(); ++i) {
        // Each action emits its position in this list, and the menu is cleared first so the
        // indices always match the latest list.
        QAction *a = recentMenu_->addAction(descriptions[i]);
        connect(a, &QAction::triggered, this, [this, i] { emit recentChosen(i); });
    }
    // With no recent filters the button is disabled.
    recent_->setEnabled(!descriptions.isEmpty());
}

bool FilterPanel::isFilterEnabled() const {
    return switch_->isChecked();
}

} // namespace wik::grid
