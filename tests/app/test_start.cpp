// The program's start as a process: the built start-up (in "wImportKalvoro.probe", which prints
// what it sees) run under other names, with Qt's command-line options, with PG* variables in its
// environment, and with one instance's creation failing.
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace {

const QString probe = QStringLiteral(WIK_START_PROBE);

struct Started {
    QStringList lines;
    int exitCode = -1;

    // The value of the first "key=value" line with that key.
    QString value(const QString &key) const {
        for (const QString &line : lines)
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        return QStringLiteral("(no line %1)").arg(key);
    }
    QStringList starting(const QString &prefix) const { return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix))); }
    std::string all() const { return lines.join(QLatin1Char('\n')).toStdString(); }
};

// firstWord: the name the program is started under where it is not its file's (Windows: the
// command line's first word, as a shell or shortcut may write it).
Started start(const QString &program, const QStringList &arguments, const QStringList &environment = {},
              const QString &firstWord = {}) {
    QProcess process;
#ifdef _WIN32
    if (!firstWord.isEmpty()) {
        static std::wstring application, commandLine;
        application = QDir::toNativeSeparators(program).toStdWString();
        commandLine = firstWord.toStdWString();
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *a) {
            a->applicationName = application.data();
            a->arguments = commandLine.data();
        });
    }
#else
    (void)firstWord;
#endif
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Text mode: the probe's lines end in CR LF on Windows.
    process.start(program, arguments, QIODevice::ReadWrite | QIODevice::Text);
    Started run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.lines << QStringLiteral("(did not end normally)");
        return run;
    }
    run.exitCode = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

TEST(Start, CreatesTheSixInstancesInTheirOrderThenRunsUntilTheMenuCloses) {
    const Started run = start(probe, {});
    EXPECT_EQ(run.exitCode, 0) << run.all();
    EXPECT_EQ(run.starting(QStringLiteral("before=")),
              (QStringList{
                  QStringLiteral("before=fMenuImportKalvoro existing="),
                  QStringLiteral("before=dmCon existing=fMenuImportKalvoro"),
                  QStringLiteral("before=frmLogin existing=fMenuImportKalvoro,dmCon"),
                  QStringLiteral("before=fImportKalvoroCmdC existing=fMenuImportKalvoro,dmCon,frmLogin"),
                  QStringLiteral("before=fProc_Kalvoro existing=fMenuImportKalvoro,dmCon,frmLogin,fImportKalvoroCmdC"),
                  QStringLiteral("before=fJsonPretty existing=fMenuImportKalvoro,dmCon,frmLogin,fImportKalvoroCmdC,fProc_Kalvoro"),
              }))
        << run.all();
    EXPECT_EQ(run.value(QStringLiteral("caption")), QStringLiteral("fMenuImportKalvoro")) << run.all();
    EXPECT_TRUE(run.starting(QStringLiteral("error")).isEmpty()) << run.all();
}

// However the program is started, its title and key come from its own file.
TEST(Start, TitleAndKeyComeFromTheExecutableFileNotFromTheNameItWasStartedUnder) {
    struct Way {
        const char *label;
        QString program;
        QStringList arguments;
        QString firstWord;
    };
#ifdef _WIN32
    // Windows has no links that keep the file, and no exec -a: the name a process is started
    // under is its command line's first word.
    const QString other = probe;
    const Way ways[] = {
        {"its own file", probe, {}, {}},
        {"another first word", probe, {}, QStringLiteral("Alt-Nume.bin")},
        {"a path as first word", probe, {}, QStringLiteral("C:\\Other.Name.exe --x")},
    };
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("Alt-Nume.bin"));
    ASSERT_TRUE(QFile::link(probe, other));
    const Way ways[] = {
        {"its own file", probe, {}, {}},
        {"a link with another name", other, {}, {}},
        {"exec -a other", QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("exec -a other \"$0\""), probe}, {}},
        {"exec -a through the link", QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("exec -a /tmp/Other.Name \"$0\""), other}, {}},
    };
#endif
    for (const Way &way : ways) {
        const Started run = start(way.program, way.arguments, {}, way.firstWord);
        EXPECT_EQ(run.exitCode, 0) << way.label << "\n" << run.all();
        EXPECT_EQ(run.value(QStringLiteral("title")), QStringLiteral("wimportkalvoro")) << way.label;
    }
    // The caption of a message box, here the stop box of a failed start (through the link).
    const Started failed = start(other, {}, {QStringLiteral("WIK_PROBE_FAIL_AT=dmCon")});
    EXPECT_EQ(failed.starting(QStringLiteral("error")),
              QStringList{QStringLiteral("error caption=wimportkalvoro text=Creare esuata: dmCon.")})
        << failed.all();
}

TEST(Start, QtCommandLineOptionsTakeNoEffect) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = dir.filePath(QStringLiteral("red.qss"));
    {
        QFile f(red);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("* { background-color: red; color: red; border: 3px solid red; }\n");
    }
    const Started designed = start(probe, {});
    const Started withOptions = start(probe, {QStringLiteral("-qwindowtitle"), QStringLiteral("X"), QStringLiteral("-reverse"),
                                          QStringLiteral("-stylesheet"), red, QStringLiteral("-style"), QStringLiteral("windows"),
                                          QStringLiteral("-qwindowgeometry"), QStringLiteral("50x50+0+0")});
    EXPECT_EQ(withOptions.exitCode, 0) << withOptions.all();
    EXPECT_EQ(designed.value(QStringLiteral("caption")), QStringLiteral("fMenuImportKalvoro"));
    EXPECT_EQ(designed.value(QStringLiteral("direction")), QStringLiteral("left-to-right"));
    EXPECT_EQ(designed.value(QStringLiteral("stylesheet")), QString());
    for (const char *key : {"caption", "window caption", "direction", "stylesheet", "look"})
        EXPECT_EQ(withOptions.value(QString::fromLatin1(key)), designed.value(QString::fromLatin1(key))) << key;
}

// The compiled-in passwords and the operator's must not land in a core dump, and libpq must not
// be steered by the environment the program was started in.
TEST(Start, NoCoreDumpAndNoPgVariables) {
    const Started run = start(probe, {}, {QStringLiteral("PGHOST=10.255.255.1"), QStringLiteral("PGSERVICE=elsewhere"),
                                      QStringLiteral("PGPASSWORD=from-the-environment")});
    EXPECT_EQ(run.exitCode, 0) << run.all();
    EXPECT_EQ(run.value(QStringLiteral("dumpable")), QStringLiteral("0"));
    EXPECT_EQ(run.value(QStringLiteral("pg variables")), QString());
}

// A failure while the six instances are created: the stop box with the message, then the program
// ends with a failure status, before any event loop runs.
TEST(Start, AFailedCreationIsReportedAndEndsTheProgram) {
    for (const char *instance : {"fMenuImportKalvoro", "dmCon", "frmLogin", "fImportKalvoroCmdC", "fProc_Kalvoro",
                                 "fJsonPretty"}) {
        const Started run = start(probe, {}, {QStringLiteral("WIK_PROBE_FAIL_AT=") + QString::fromLatin1(instance)});
        EXPECT_NE(run.exitCode, 0) << instance << "\n" << run.all();
        EXPECT_EQ(run.starting(QStringLiteral("error")),
                  QStringList{QStringLiteral("error caption=wimportkalvoro text=Creare esuata: %1.").arg(QString::fromLatin1(instance))})
            << run.all();
        // The instance that failed was the last one begun.
        const QStringList begun = run.starting(QStringLiteral("before="));
        EXPECT_TRUE(!begun.isEmpty() && begun.constLast().startsWith(QStringLiteral("before=") +
                                                                     QString::fromLatin1(instance)))
            << run.all();
        EXPECT_TRUE(run.starting(QStringLiteral("title=")).isEmpty()) << "the menu was never shown\n" << run.all();
    }
}

} // namespace
