/*
 * Builds a date box from a line edit and a drop-down button, with a calendar popup that is made
 * only on first use. Typed text is committed on editingFinished through commitText, which parses
 * it and writes it back through setDate. setDate rewrites the text in format_, and store emits
 * dateChanged only when the held date differs. A click or activation in the calendar, and F4 or
 * Alt+Down caught by the event filter, go through the same setDate path.
 */
#include "DateEdit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace wik::grid {

namespace {
// The regional short date with the year written in full: a two-digit year would be read back
// in the wrong century.
QString fullYearShortFormat() {
    // A format already holding "yyyy" is kept as it is; without this check its "yy" pairs would be
    // widened again. For example, "dd/MM/yy" becomes "dd/MM/yyyy".
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}
} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)),
      format_(fullYearShortFormat()) {
    edit_->setObjectName(QStringLiteral("dateText"));
    button_->setObjectName(QStringLiteral("dropDown"));
    button_->setText(QStringLiteral("\u25BE"));
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    // The filter lets the box catch F4 and Alt+Down before the line edit handles them.
    edit_->installEventFilter(this);

    connect(edit_, &QLineEdit::editingFinished, this, &DateEdit::commitText);
    connect(button_, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

void DateEdit::makeCalendar() {
    if (calendar_)
        return;
    // As a Qt::Popup child of the box, the frame is its own window that Qt closes on a click
    // outside it, and it is deleted with the box.
    popup_ = new QFrame(this, Qt::Popup);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(QStringLiteral("calendar"));
    popup_->setFrameShape(QFrame::Box);
    auto *popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(calendar_);
    // The popup is hidden before the date is set, so anything reacting to dateChanged runs with
    // the calendar already gone.
    auto pick = [this](QDate d) {
        hideCalendar();
        setDate(d);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
}

QCalendarWidget *DateEdit::calendar() {
    makeCalendar();
    return calendar_;
}

DateEdit::~DateEdit() {
    // The text box loses the focus while the children go: that is no edit to commit.
    disconnect(edit_, nullptr, this, nullptr);
}

// Empty text counts as a valid, empty date (ok stays true, result invalid). Otherwise the regional
// full-year format is tried first, then ISO yyyy-MM-dd; ok is false only when neither reads the
// text.
QDate DateEdit::parse(const QString &text, bool *ok) const {
    const QString t = text.trimmed();
    *ok = true;
    if (t.isEmpty())
        return {};
    QDate d = QLocale::system().toDate(t, format_);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    *ok = d.isValid();
    return d;
}

QDate DateEdit::date() const {
    bool ok = false;
    const QDate d = parse(edit_->text(), &ok);
    // While the text is not a date, the last committed date_ is reported instead.
    return ok ? d : date_;
}

bool DateEdit::isEmpty() const {
    return edit_->text().trimmed().isEmpty();
}

void DateEdit::setDate(const QDate &date) {
    // The text is always rewritten, even when the date is unchanged, so the box shows the
    // canonical form; store emits only on a real change.
    edit_->setText(date.isValid() ? QLocale::system().toString(date, format_) : QString());
    store(date.isValid() ? date : QDate());
}

void DateEdit::store(const QDate &date) {
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void DateEdit::commitText() {
    bool ok = false;
    const QDate d = parse(edit_->text(), &ok);
    if (!ok) {
        // Not a date: the box goes back to the date it held.
        setDate(date_);
        return;
    }
    // A valid text is rewritten in format_, so an ISO text typed by the operator comes back in the
    // regional form.
    setDate(d);
}

void DateEdit::showCalendar() {
    makeCalendar();
    const QDate d = date();
    // The calendar opens on the box's date, or on today when the box is empty.
    calendar_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    popup_->adjustSize();
    popup_->move(mapToGlobal(rect().bottomLeft()));
    popup_->show();
    calendar_->setFocus();
}

void DateEdit::hideCalendar() {
    if (popup_)
        popup_->hide();
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the key away from the line edit.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wik::grid
