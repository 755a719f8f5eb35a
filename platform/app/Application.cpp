#include "Application.h"

#include "Error.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace wik {

namespace {

QString &titleStorage() {
    static QString t;
    return t;
}

MessageSink *&currentSink() {
    static MessageSink *sink = nullptr;
    return sink;
}

DialogMessageSink &dialogSink() {
    static DialogMessageSink sink;
    return sink;
}

QWidget *messageOwner() {
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

// The program reads no command line, and Qt must not read one for it either: options such as
// -stylesheet, -reverse or -qwindowtitle would change the designed windows. Qt gets the program
// name alone; it keeps a reference to the count, so both live as long as the program.
int &programNameOnlyCount() {
    static int count;
    count = 1;
    return count;
}

char **programNameOnly(int argc, char **argv) {
    static char empty[] = "";
    static char *args[2];
    args[0] = argc > 0 && argv && argv[0] ? argv[0] : empty;
    args[1] = nullptr;
    return args;
}

} // namespace

Application::Application(int argc, char **argv)
    : QApplication(programNameOnlyCount(), programNameOnly(argc, argv)) {
    // The title and key come from the running executable's own file, not from the name it was
    // started under (a link, a wrapper's exec -a): another name would be another application to
    // the company database. Qt's own application name must not leak into window titles either.
    setTitle(deriveTitle(runningExecutablePath()));
    setApplicationName(title());
    setQuitOnLastWindowClosed(false);
    substituteDesignFonts();
}

void Application::substituteDesignFonts() {
    // The windows are designed in Windows fonts. Where one is missing, a stand-in takes its place:
    // the first row of the design's that is installed.
    struct StandIn {
        const char *design;
        const char *stand_in;
    };
#ifdef Q_OS_WIN
    // Windows ships Segoe UI, Tahoma and MS Sans Serif (a bitmap font). Where one is missing (a
    // trimmed-down system, or Wine, which has no Segoe UI), a face of about the same widths takes
    // its place, so that the texts still fit the designed sizes: Arial or its metric twin
    // Liberation Sans (which Wine takes from the host) for Segoe UI, Tahoma only where neither
    // is there (it is wider: a bold caption loses its last letters); Microsoft Sans Serif (MS
    // Sans Serif's scalable successor) or else Tahoma for MS Sans Serif.
    static const StandIn table[] = {{"Segoe UI", "Arial"},
                                    {"Segoe UI", "Liberation Sans"},
                                    {"Segoe UI", "Tahoma"},
                                    {"MS Sans Serif", "Microsoft Sans Serif"},
                                    {"MS Sans Serif", "Tahoma"}};
#else
    // The metric look-alikes of the free font families, so that texts fit the designed sizes;
    // fontconfig's own fallback would pick a much wider face.
    static const StandIn table[] = {{"Segoe UI", "Liberation Sans"},
                                    {"Tahoma", "Liberation Sans"},
                                    {"MS Sans Serif", "Liberation Sans"}};
#endif
    const QStringList installed = QFontDatabase::families();
    for (const auto &row : table) {
        const QString design = QString::fromLatin1(row.design);
        if (installed.contains(design) || !QFont::substitutes(design).isEmpty())
            continue;
        if (installed.contains(QString::fromLatin1(row.stand_in)))
            QFont::insertSubstitution(design, QString::fromLatin1(row.stand_in));
    }
}

Application::~Application() = default;

QString Application::deriveTitle(const QString &executablePath) {
    QString name = executablePath;
    int slash = name.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, static_cast<int>(name.lastIndexOf(QLatin1Char('\\'))));
#endif
    name = name.mid(slash + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::runningExecutablePath() {
    // Qt reads the executable from the system (/proc/self/exe on Linux, the module's file on
    // Windows) and falls back to the program name only where the system cannot say.
    return QCoreApplication::applicationFilePath();
}

QString Application::title() { return titleStorage(); }

void Application::setTitle(const QString &t) { titleStorage() = t; }

QString Application::appendPeriodRule(QString text) {
    if (!text.isEmpty() && text.back().unicode() > u'.')
        text.append(QLatin1Char('.'));
    return text;
}

std::optional<QString> Application::errorDisplayText(const std::exception &e) {
    const auto *err = dynamic_cast<const Error *>(&e);
    if (err && err->silent())
        return std::nullopt;
    QString text;
    if (err && err->inner()) {
        const Error *innermost = err;
        QStringList chain;
        for (const Error *x = err; x; x = x->inner()) {
            chain << QString::fromStdString(x->message());
            innermost = x;
        }
        text = QString::fromStdString(innermost->message());
        if (text.isEmpty())
            text = chain.join(QLatin1Char('\n'));
    } else {
        text = QString::fromStdString(messageOf(e));
    }
    return appendPeriodRule(text);
}

void Application::showException(const std::exception &e) {
    if (auto text = errorDisplayText(e))
        messageSink().showError(messageOwner(), title(), *text);
}

void Application::handleCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception &e) {
            showException(e);
        } catch (...) {
            messageSink().showError(messageOwner(), title(), QStringLiteral("Unknown error."));
        }
    } catch (...) {
        // Showing the error failed as well; nothing more can be done for this event.
    }
}

void Application::showInformation(const QString &text) {
    messageSink().showInformation(messageOwner(), title(), text);
}

void Application::guard(const std::function<void()> &handler) noexcept {
    try {
        handler();
    } catch (...) {
        handleCurrentException();
    }
}

void Application::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

MessageSink &Application::messageSink() {
    MessageSink *sink = currentSink();
    return sink ? *sink : dialogSink();
}

void Application::setMessageSink(MessageSink *sink) { currentSink() = sink; }

bool Application::notify(QObject *receiver, QEvent *event) {
    // Every handler is already wrapped by guard(); this catches what a Qt virtual override
    // might raise so that nothing unwinds through the event loop.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

} // namespace wik
