// Where the start-up time goes: the entry point's steps one by one, timed from the process
// start (the probe's variable). Prints "<ms after the application object> <ms after the six
// instances> <ms after show>" and the probe's first-paint line follows.
#include "Application.h"
#include "Startup.h"
#include "u_fMenuImportKalvoro.h"

#include <cstdio>
#include <ctime>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSinceStart() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long long now = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    return double(now - qgetenv("WIK_STARTUP_SPAWN_NS").toLongLong()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    const double entered = msSinceStart(), enteredCpu = cpuMs();
    wik::Application app(argc, argv);
    const double application = msSinceStart(), applicationCpu = cpuMs();
    startup::createInstances();
    const double instances = msSinceStart(), instancesCpu = cpuMs();
    fMenuImportKalvoro->show();
    const double shown = msSinceStart(), shownCpu = cpuMs();
    std::printf("phases %.1f %.1f %.1f %.1f cpu %.1f %.1f %.1f %.1f\n", entered, application, instances, shown,
                enteredCpu, applicationCpu, instancesCpu, shownCpu);
    std::fflush(stdout);
    return app.exec();
}
