#include "Startup.h"

#include "Application.h"
#include "PgConnection.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"
#include "u_fMenuImportKalvoro.h"
#include "u_fProc_Kalvoro.h"
#include "u_frmLogin.h"
#include "OsServices.h"

#include <cstdlib>

namespace startup {

namespace {

Probes &probes() {
    static Probes p;
    return p;
}

template <class T, class... Args>
T *create(const char *instance, Args &&...args) {
    if (probes().beforeCreate)
        probes().beforeCreate(instance);
    return new T(std::forward<Args>(args)...);
}

} // namespace

void setProbes(Probes p) { probes() = std::move(p); }

void hardenProcess() {
    wik::os::keepOutOfCrashDumps();
    wik::db::removePgEnvironment();
}

void createInstances() {
    // The menu window is created first and is the main window. The other windows are owned by
    // it, so that only the main window represents the program in the taskbar.
    fMenuImportKalvoro = create<TfMenuImportKalvoro>("fMenuImportKalvoro");
    dmCon = create<TdmCon>("dmCon");
    frmLogin = create<TfrmLogin>("frmLogin", fMenuImportKalvoro);
    fImportKalvoroCmdC = create<TfImportKalvoroCmdC>("fImportKalvoroCmdC", fMenuImportKalvoro);
    fProc_Kalvoro = create<TfProc_Kalvoro>("fProc_Kalvoro", fMenuImportKalvoro);
    fJsonPretty = create<TfJsonPretty>("fJsonPretty", fMenuImportKalvoro);
}

bool createInstancesOrReport() {
    try {
        createInstances();
        return true;
    } catch (...) {
        // The program cannot run without all six; the report comes before the program ends.
        destroyInstances();
        wik::Application::handleCurrentException();
        return false;
    }
}

void destroyInstances() {
    delete fJsonPretty;
    fJsonPretty = nullptr;
    delete fProc_Kalvoro;
    fProc_Kalvoro = nullptr;
    delete fImportKalvoroCmdC;
    fImportKalvoroCmdC = nullptr;
    delete frmLogin;
    frmLogin = nullptr;
    delete dmCon;
    dmCon = nullptr;
    delete fMenuImportKalvoro;
    fMenuImportKalvoro = nullptr;
}

int run(int argc, char **argv) {
    hardenProcess();
    wik::Application app(argc, argv);
    if (!createInstancesOrReport())
        return EXIT_FAILURE;
    if (probes().created)
        probes().created();
    fMenuImportKalvoro->show();
    if (probes().shown)
        probes().shown();
    const int rc = app.exec();
    destroyInstances();
    return rc;
}

} // namespace startup
