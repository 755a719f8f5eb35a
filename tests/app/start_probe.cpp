// The program as it starts, with eyes: the real start (startup::run) with what a test needs to
// see printed to the standard output, one "key=value" line each. Its file is named
// "wImportKalvoro.probe", so the title it derives is the program's own.
//   before=<instance> existing=<instances already made>   for each creation, in order
//   error caption=<caption> text=<text>                     for each stop box
//   title=... caption=... direction=... stylesheet=... look=<digest of the rendered menu> ...
// WIK_PROBE_FAIL_AT=<instance> makes that instance's creation fail.
#include "Application.h"
#include "MessageSink.h"
#include "Startup.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"
#include "u_fMenuImportKalvoro.h"
#include "u_fProc_Kalvoro.h"
#include "u_frmLogin.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#endif

#ifndef _WIN32
extern char **environ; // stdlib.h declares it on Windows
#endif

namespace {

void print(const QString &line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class PrintingSink : public wik::MessageSink {
public:
    void showError(QWidget *, const QString &caption, const QString &text) override {
        print(QStringLiteral("error caption=%1 text=%2").arg(caption, text));
    }
    void showInformation(QWidget *, const QString &caption, const QString &text) override {
        print(QStringLiteral("information caption=%1 text=%2").arg(caption, text));
    }
};

QString existingInstances() {
    QStringList names;
    const std::pair<const void *, const char *> all[] = {
        {fMenuImportKalvoro, "fMenuImportKalvoro"}, {dmCon, "dmCon"},
        {frmLogin, "frmLogin"}, {fImportKalvoroCmdC, "fImportKalvoroCmdC"},
        {fProc_Kalvoro, "fProc_Kalvoro"}, {fJsonPretty, "fJsonPretty"}};
    for (const auto &[instance, name] : all)
        if (instance)
            names << QString::fromLatin1(name);
    return names.join(QLatin1Char(','));
}

QString pgVariables() {
    QStringList names;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, "PG", 2) == 0)
            names << QString::fromLocal8Bit(*e).section(QLatin1Char('='), 0, 0);
    return names.join(QLatin1Char(','));
}

void describeTheMenu() {
    const QImage look = fMenuImportKalvoro->grab().toImage();
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char *>(look.constBits()), look.sizeInBytes()),
        QCryptographicHash::Sha256);
    QWindow *window = fMenuImportKalvoro->windowHandle();
    print(QStringLiteral("title=") + wik::Application::title());
    print(QStringLiteral("caption=") + fMenuImportKalvoro->windowTitle());
    print(QStringLiteral("window caption=") + (window ? window->title() : QStringLiteral("(none)")));
    print(QStringLiteral("direction=") +
          (fMenuImportKalvoro->layoutDirection() == Qt::RightToLeft ? QStringLiteral("right-to-left")
                                                                    : QStringLiteral("left-to-right")));
    print(QStringLiteral("stylesheet=") + qApp->styleSheet());
    print(QStringLiteral("look=") + QString::fromLatin1(digest.toHex()));
#ifdef _WIN32
    // Windows has no dumpable flag: what the start can set is that a crash shows no dialog and
    // sends no report.
    print(QStringLiteral("dumpable=") + QString::number((::GetErrorMode() & SEM_NOGPFAULTERRORBOX) ? 0 : 1));
#else
    print(QStringLiteral("dumpable=") + QString::number(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)));
#endif
    print(QStringLiteral("pg variables=") + pgVariables());
}

} // namespace

int main(int argc, char **argv) {
    static PrintingSink sink;
    wik::Application::setMessageSink(&sink);
    const std::string failAt = qEnvironmentVariable("WIK_PROBE_FAIL_AT").toStdString();
    startup::setProbes({
        [failAt](const char *instance) {
            print(QStringLiteral("before=%1 existing=%2").arg(QString::fromLatin1(instance), existingInstances()));
            if (failAt == instance)
                throw std::runtime_error("Creare esuata: " + failAt);
        },
        [] {
            // Once the loop runs: the menu as the operator sees it, then the program ends the way
            // it does, by the menu window's closing.
            QTimer::singleShot(0, [] {
                describeTheMenu();
                fMenuImportKalvoro->close();
            });
        },
    });
    const int rc = startup::run(argc, argv);
    print(QStringLiteral("exit=") + QString::number(rc));
    return rc;
}
