// Where the start-up time goes: the program's own start (startup::run) with its probes, timed
// from the process start (the first-paint probe's variable). Prints
//   phases <main entered> <application object made> <six instances made, menu shown> cpu <the same
//   three as CPU time of the process>
//   instances <name>=<CPU ms of its creation> ...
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
    startup::setProbes({[&](const char *instance) { marks.push_back({instance, msSinceStart(), cpuMs()}); },
                        [&] {
                            marks.push_back({"shown", msSinceStart(), cpuMs()});
                            if (marks.size() < 3)
                                return;
                            const Mark &entered = marks.front(), &first = marks[1], &shown = marks.back();
                            std::printf("phases %.2f %.2f %.2f cpu %.2f %.2f %.2f\ninstances", entered.ms, first.ms,
                                        shown.ms, entered.cpu, first.cpu, shown.cpu);
                            for (std::size_t i = 1; i + 1 < marks.size(); ++i)
                                std::printf(" %s=%.2f", marks[i].what.c_str(), marks[i + 1].cpu - marks[i].cpu);
                            std::printf("\n");
                            std::fflush(stdout);
                        }});
    return startup::run(argc, argv);
}
