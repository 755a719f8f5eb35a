// Where the start-up time goes: the program's own start (startup::run) with its probes, timed
// from the process start (the first-paint probe's variable). Prints
//   phases <main entered> <application object made> <six instances made, menu shown> cpu <the same
//   three as CPU time of the process>
//   instances <name>=<CPU ms of its creation> ... show=<CPU ms of the menu window's show()>
// in milliseconds; the first-paint probe's line follows.
#include "Startup.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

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

struct Mark {
    std::string what;
    double ms, cpu;
};

} // namespace

int main(int argc, char **argv) {
    std::vector<Mark> marks{{"entered", msSinceStart(), cpuMs()}};
    // Each instance's figure runs from its own mark to the next one: the next instance's, or
    // for the last one the end of the creation (not the menu window's showing).
    startup::setProbes({[&](const char *instance) { marks.push_back({instance, msSinceStart(), cpuMs()}); },
                        [&] {
                            marks.push_back({"shown", msSinceStart(), cpuMs()});
                            if (marks.size() < 4)
                                return;
                            const Mark &entered = marks.front(), &first = marks[1], &shown = marks.back();
                            std::printf("phases %.2f %.2f %.2f cpu %.2f %.2f %.2f\ninstances", entered.ms, first.ms,
                                        shown.ms, entered.cpu, first.cpu, shown.cpu);
                            const std::size_t created = marks.size() - 2;
                            for (std::size_t i = 1; i < created; ++i)
                                std::printf(" %s=%.2f", marks[i].what.c_str(), marks[i + 1].cpu - marks[i].cpu);
                            std::printf(" show=%.2f\n", shown.cpu - marks[created].cpu);
                            std::fflush(stdout);
                        },
                        [&] { marks.push_back({"created", msSinceStart(), cpuMs()}); }});
    return startup::run(argc, argv);
}
