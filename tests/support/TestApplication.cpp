#include "TestApplication.h"

#include <QApplication>

namespace testapp {

namespace {

int argc = 1;
char programName[] = "wImportKalvoro";
char *argv[] = {programName, nullptr};

// Without a display the tests run on the offscreen platform (scripts/test.sh sets it too).
void offscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The title the program derives from its own executable; a test program's file has another name.
void titleAsTheProgram() {
    wik::Application::setTitle(wik::Application::deriveTitle(QString::fromLatin1(programName)));
}

} // namespace

void ensureApplication() {
    if (QApplication::instance())
        return;
    offscreenUnlessChosen();
    new wik::Application(argc, argv); // Qt holds it as the application instance
    titleAsTheProgram();
}

void ApplicationEnvironment::SetUp() {
    if (QApplication::instance())
        return;
    offscreenUnlessChosen();
    app_ = std::make_unique<wik::Application>(argc, argv);
    titleAsTheProgram();
}

} // namespace testapp
