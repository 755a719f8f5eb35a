/*
 * Keeps a filter row of editors under the column captions. setEditorColumns builds one editor per
 * column, and updateGeometries reserves a bottom viewport margin as tall as the tallest editor.
 * adjustEditors places each editor under its section again after every resize, move, count change
 * or scroll. Typed text, picked dates, entering an editor and Alt+Down come out as signals. The
 * captions are painted here with their drop-down button and sort marks, and a press becomes a
 * button press, a resize, a click to sort, or a caption dragged out as a column drag.
 */
#include "FilterHeader.h"

#include "DateEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace wik::grid {

FilterHeader::FilterHeader(QTableView *table) : QHeaderView(Qt::Horizontal, table) {
    setObjectName(QStringLiteral("filterHeader"));
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(16);
    // Each of these signals can move a section away from its editor, so each one lays the editors
    // out again.
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::adjustEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::adjustEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::adjustEditors);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterHeader::adjustEditors);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &FilterHeader::adjustEditors);
    // The modifiers are the ones stored by the last press or release; suppressClick_ silences the
    // click that the synthetic release in mouseMoveEvent may raise.
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) {
        if (!suppressClick_)
            emit sortRequested(section, clickModifiers_);
    });
}

QString FilterHeader::columnMimeType() {
    // A drop target recognises a dragged caption by this type; startColumnDrag puts the column
    // number in the payload as decimal text.
    return QStringLiteral("application/x-wik-grid-column");
}

void FilterHeader::setEditorColumns(const QList<GridColumn> &columns) {
    // The old editors are deleted and every per-column list restarts, so editors_, lineEditors_
    // and applied_ stay index-aligned with the logical columns.
    qDeleteAll(editors_);
    editors_.clear();
    lineEditors_.clear();
    applied_.clear();
    valueFiltered_.clear();
    for (int column = 0; column < columns.size(); ++column) {
        const DisplayKind kind = columns[column].kind;
        QWidget *widget = nullptr;
        QLineEdit *e = nullptr;
        if (kind == DisplayKind::ShortDate || kind == DisplayKind::DateTime) {
            auto *date = new DateEdit(this);
            date->setObjectName(QStringLiteral("filterDate_%1").arg(column));
            // Only the date box's inner text box goes into lineEditors_, so editor() always yields
            // a line edit.
            e = date->lineEdit();
            // A picked date applies at once; an emptied box removes the condition.
            connect(date, &DateEdit::dateChanged, this,
                    [this, column](const QDate &d) { emit filterDateChanged(column, d); });
            widget = date;
        } else {
            e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("filterEditor_%1").arg(column));
            // Applied at once as the operator types; a text that did not really change (Enter on
            // an applied text) does nothing.
            auto apply = [this, column, e] {
                const QString text = e->text();
                // applied_ starts empty for each column, so the first change to a non-empty text
                // always emits, and emptying the box emits again.
                if (applied_[column] == text)
                    return;
                applied_[column] = text;
                emit filterTextChanged(column, text);
            };
            connect(e, &QLineEdit::textChanged, this, apply);
            connect(e, &QLineEdit::returnPressed, this, apply);
            e->installEventFilter(this);
            widget = e;
        }
        // Qt runs the filter installed last first, so this one sees keys before the date box does.
        if (widget != e)
            e->installEventFilter(this); // after the date box's own: Alt+Down is the drop-down's
        e->setFrame(false);
        e->setClearButtonEnabled(false);
        widget->setFocusPolicy(Qt::ClickFocus); // Tab passes the grid as one stop
        e->setFocusPolicy(Qt::ClickFocus);
        // New editors take the current palette_ colours; setGridPalette recolours the editors
        // already made.
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, palette_.filterBox);
        pal.setColor(QPalette::Text, palette_.filterText);
        e->setPalette(pal);
        e->setFont(palette_.contentFont);
        editors_.append(widget);
        lineEditors_.append(e);
        applied_.append(QString());
        widget->show();
    }
    // The new editors can change the strip height, so the margins are laid out again and listeners
    // are told.
    updateGeometries();
    emit geometriesChanged();
}

QLineEdit *FilterHeader::editor(int column) const {
    return column >= 0 && column < lineEditors_.size() ? lineEditors_[column] : nullptr;
}

DateEdit *FilterHeader::dateEditor(int column) const {
    return column >= 0 && column < editors_.size() ? qobject_cast<DateEdit *>(editors_[column]) : nullptr;
}

QWidget *FilterHeader::editorWidget(int column) const {
    return column >= 0 && column < editors_.size() ? editors_[column] : nullptr;
}

void FilterHeader::clearEditors() {
    for (int column = 0; column < editors_.size(); ++column) {
        if (DateEdit *d = dateEditor(column))
            d->setDate({});
        else
            lineEditors_[column]->clear();
    }
}

QRect FilterHeader::dropDownButtonRect(int column) const {
    if (column < 0 || column >= count() || isSectionHidden(column))
        return {};
    const int h = viewport()->height();
    // Example: a 100-px section at viewport x 50 gives right 145 and a 14-px button from x 131; a
    // 10-px section shrinks the button to 8 px.
    const int w = std::min(14, std::max(0, sectionSize(column) - 2));
    // Clear of the grip at the section edge, so that the edge still resizes the column.
    const int right = sectionViewportPosition(column) + sectionSize(column) - 5;
    return QRect(right - w, 2, w, std::max(0, h - 4));
}

void FilterHeader::setValueFilteredColumns(const QSet<int> &columns) {
    // Only a real change repaints.
    if (columns == valueFiltered_)
        return;
    valueFiltered_ = columns;
    viewport()->update();
}

void FilterHeader::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    // The captions do not show which rows are selected: a row selected across all columns would
    // otherwise repaint every caption on each move of the focused row.
    if (highlightSections())
        QHeaderView::selectionChanged(selected, deselected);
}

void FilterHeader::setSortColumns(const QList<SortColumn> &columns) {
    sortColumns_ = columns;
    viewport()->update();
}

void FilterHeader::setGridPalette(const GridPalette &palette) {
    palette_ = palette;
    setFont(palette.headerFont);
    // The filter strip right of the last editor.
    QPalette own = this->palette();
    own.setColor(QPalette::Window, palette.filterBox);
    setPalette(own);
    setAutoFillBackground(true);
    for (QLineEdit *e : lineEditors_) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, palette.filterBox);
        pal.setColor(QPalette::Text, palette.filterText);
        e->setPalette(pal);
        e->setFont(palette.contentFont);
    }
    // The new fonts can change the editors' size hints and so the strip height.
    updateGeometries();
    emit geometriesChanged();
    viewport()->update();
}

int FilterHeader::editorHeight() const {
    // The strip is as tall as the tallest editor's size hint; with no editors it is 0 and the
    // header shows captions only.
    int h = 0;
    for (const QWidget *e : editors_)
        h = std::max(h, e->sizeHint().height());
    return h;
}

QSize FilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + editorHeight());
    return s;
}

void FilterHeader::updateGeometries() {
    const int strip = editorHeight();
    // The strip is a bottom viewport margin, so the captions paint above it and the editors sit in
    // it; the margin is set only when its height differs.
    if (viewportMargins().bottom() != strip)
        setViewportMargins(0, 0, 0, strip);
    QHeaderView::updateGeometries();
    adjustEditors();
}

void FilterHeader::resizeEvent(QResizeEvent *event) {
    QHeaderView::resizeEvent(event);
    adjustEditors();
}

void FilterHeader::adjustEditors() {
    const int y = viewport()->geometry().bottom() + 1;
    const int h = editorHeight();
    for (int i = 0; i < editors_.size(); ++i) {
        QWidget *e = editors_[i];
        // Editors are indexed by logical column, so a moved section keeps its editor; a hidden
        // column, or one past the model's count, hides its editor.
        if (i >= count() || isSectionHidden(i)) {
            e->hide();
            continue;
        }
        // sectionPosition minus offset gives the section's x after horizontal scrolling, matching
        // the caption above it.
        e->setGeometry(sectionPosition(i) - offset(), y, sectionSize(i), h);
        e->show();
    }
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, palette_.header);
    painter->setPen(palette_.headerLine);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // The drop-down button: an arrow, on the filter box colour while the column's drop-down
    // holds a filter.
    const QRect button = dropDownButtonRect(logicalIndex).translated(0, rect.top());
    // glyphWidth is the room kept clear at the right of the caption; with no valid button it is 2,
    // because an empty rect is 0 wide.
    int glyphWidth = button.width() + 2;
    if (button.isValid()) {
        const bool filtered = valueFiltered_.contains(logicalIndex);
        if (filtered) {
            painter->fillRect(button, palette_.filterBox);
            painter->setPen(palette_.headerText);
            painter->drawRect(button.adjusted(0, 0, -1, -1));
        }
        const int ax = button.center().x();
        const int ay = button.center().y();
        QPolygon arrow;
        arrow << QPoint(ax - 3, ay - 1) << QPoint(ax + 4, ay - 1) << QPoint(ax, ay + 3);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(filtered ? palette_.filterText : palette_.headerText);
        painter->drawPolygon(arrow);
    }
    for (const SortColumn &s : sortColumns_) {
        if (s.column != logicalIndex)
            continue;
        // Example: a 14-px button gives glyphWidth 16, so the mark centres at rect.right() - 24
        // and glyphWidth becomes 28, ending the caption 32 px before the right edge.
        const int cx = rect.right() - glyphWidth - 8;
        glyphWidth += 12;
        const int cy = rect.center().y();
        QPolygon triangle;
        if (s.order == Qt::AscendingOrder)
            triangle << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
        else
            triangle << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(palette_.headerText);
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(triangle);
        // Only the first sort entry for this column is drawn.
        break;
    }
    const QString caption = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // Without a model the caption is empty; the text is elided to the room the glyphs leave.
    const QRect textRect = rect.adjusted(4, 0, -4 - glyphWidth, 0);
    painter->setFont(palette_.headerFont);
    painter->setPen(palette_.headerText);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(palette_.headerFont).elidedText(caption, Qt::ElideRight, textRect.width()));
    painter->restore();
}

bool FilterHeader::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        // Alt+Down in a filter-row cell opens its column's drop-down, as its button does.
        const auto *key = static_cast<QKeyEvent *>(event);
        // watched is cast only to compare pointers; an object that is no line editor gives -1 and
        // passes through.
        const int column = int(lineEditors_.indexOf(static_cast<QLineEdit *>(watched)));
        if (column >= 0 && key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            emit dropDownRequested(column);
            // Consuming the key keeps both the editor and the date box from acting on it.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        // Focus or a press on an object found in editors_ emits editorEntered; the event is not
        // consumed.
        const int column = int(editors_.indexOf(static_cast<QWidget *>(watched)));
        if (column >= 0)
            emit editorEntered(column);
    }
    return QHeaderView::eventFilter(watched, event);
}

void FilterHeader::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    // Right of the last column the grid's background, not a blank header.
    const int end = length() - offset();
    if (end < viewport()->width()) {
        QPainter p(viewport());
        p.fillRect(QRect(std::max(0, end), 0, viewport()->width(), viewport()->height()), palette_.background);
    }
}

void FilterHeader::mousePressEvent(QMouseEvent *event) {
    // Stored for sortRequested, which fires later through sectionClicked.
    clickModifiers_ = event->modifiers();
    pressedSection_ = -1;
    const QPoint pos = event->position().toPoint();
    const int section = logicalIndexAt(pos);
    // A press on the button never reaches the base class, so it starts no click, resize or move.
    if (event->button() == Qt::LeftButton && section >= 0 && dropDownButtonRect(section).contains(pos)) {
        // The drop-down button: no sorting, no drag.
        emit dropDownRequested(section);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && section >= 0) {
        // Near a section edge the press starts a resize, never a drag.
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int start = sectionViewportPosition(section);
        const int end = start + sectionSize(section);
        // A press within the grip of the right edge, or of the left edge of any section but the
        // first visual one, is left to the base as a resize and does not arm a drag out.
        const bool onEdge = (pos.x() - start < grip && visualIndex(section) > 0) || end - pos.x() <= grip;
        if (!onEdge) {
            pressedSection_ = section;
            pressPos_ = pos;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void FilterHeader::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    // The drag out starts only once the pointer is more than the platform's drag distance above or
    // below the header.
    const int away = QApplication::startDragDistance();
    if (pressedSection_ >= 0 && (event->buttons() & Qt::LeftButton) &&
        (pos.y() < -away || pos.y() > height() + away)) {
        // The caption leaves the header: end the header's own move where it began and carry the
        // column away (to the group-by box).
        const int column = pressedSection_;
        pressedSection_ = -1;
        suppressClick_ = true;
        // A synthetic release at the press point lets the base finish its pending press or move;
        // suppressClick_ keeps any sectionClicked it raises from sorting.
        QMouseEvent release(QEvent::MouseButtonRelease, pressPos_, mapToGlobal(pressPos_),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        suppressClick_ = false;
        startColumnDrag(column);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent *event) {
    // The modifiers at release are the ones sortRequested carries, and the drag arm ends with the
    // button.
    clickModifiers_ = event->modifiers();
    pressedSection_ = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void FilterHeader::startColumnDrag(int column) {
    auto *mime = new QMimeData;
    mime->setData(columnMimeType(), QByteArray::number(column));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag pixmap is the caption as painted in the viewport.
    drag->setPixmap(viewport()->grab(
        QRect(sectionViewportPosition(column), 0, sectionSize(column), viewport()->height())));
    // exec runs the drag until it is dropped or cancelled; the header parents the QDrag.
    drag->exec(Qt::MoveAction);
}

} // namespace wik::grid
