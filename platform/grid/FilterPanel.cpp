#include "FilterPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace wik::grid {

FilterPanel::FilterPanel(QWidget *parent)
    : QWidget(parent), switch_(new QCheckBox(this)), text_(new QLabel(this)), clear_(new QToolButton(this)) {
    setObjectName(QStringLiteral("filterPanel"));
    switch_->setObjectName(QStringLiteral("filterPanelSwitch"));
    switch_->setToolTip(QStringLiteral("Filter on / off"));
    text_->setObjectName(QStringLiteral("filterPanelText"));
    text_->setTextFormat(Qt::PlainText); // values come from the data: never markup
    text_->setMinimumWidth(0);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clear_->setObjectName(QStringLiteral("filterPanelClear"));
    clear_->setText(QStringLiteral("\u00D7"));
    clear_->setToolTip(QStringLiteral("Clear filter"));
    clear_->setAutoRaise(true);
    clear_->setFocusPolicy(Qt::NoFocus);
    switch_->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(6);
    layout->addWidget(clear_);
    layout->addWidget(switch_);
    layout->addWidget(text_, 1);
    setAutoFillBackground(true);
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
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(enabled);
    }
    setVisible(!description.isEmpty());
}

QString FilterPanel::text() const {
    return text_->text();
}

bool FilterPanel::isFilterEnabled() const {
    return switch_->isChecked();
}

} // namespace wik::grid
