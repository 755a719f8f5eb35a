// Start-up time: from the moment the program is started to the end of its menu window's first
// paint, median of 20 runs, against a minimal Qt Widgets program that shows one empty window of
// the same size (built beside it the same way). The two run alternately, after two unmeasured
// runs each that bring the files into the page cache. Needs a display (scripts/bench.sh runs it
// under Xvfb).
// Then the program's own start is timed step by step through its probes, to show where the time goes.
// Last line: "startup ratio=<ours / minimal> ms=<ours>".
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Run {
    double ms = 0;
    std::string window, facts;
    std::vector<double> phases; // the phases program's figures, when it printed them
    std::string instances;      // and its CPU time per instance
};

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::string ownFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string p(path, std::size_t(n));
    return p.substr(0, p.rfind('/'));
}

// Starts `program` with the start time in its environment and reads the probe's line.
Run once(const std::string &program) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "WIK_STARTUP_SPAWN_NS=", 21) != 0)
            env.emplace_back(*e);
    const long long start = monotonicNs();
    env.push_back("WIK_STARTUP_SPAWN_NS=" + std::to_string(start));
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        std::exit(1);
    }
    std::string line;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            line.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Run r;
    // The phases program's two lines come before the probe's.
    while (line.rfind("phases ", 0) == 0 || line.rfind("instances", 0) == 0) {
        const std::size_t end = line.find('\n');
        const std::string first = line.substr(0, end);
        double v[6];
        if (std::sscanf(first.c_str(), "phases %lf %lf %lf cpu %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5]) == 6)
            r.phases.assign(v, v + 6);
        else if (first.rfind("instances", 0) == 0)
            r.instances = first.substr(9);
        line.erase(0, end == std::string::npos ? line.size() : end + 1);
    }
    char window[128] = {0};
    long long ns = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%lld %127s %n", &ns, window, &used) < 2) {
        std::fprintf(stderr, "%s painted no window (status %d, output \"%s\")\n", program.c_str(), status,
                     line.c_str());
        std::exit(1);
    }
    r.ms = double(ns) / 1e6;
    r.window = window;
    r.facts = line.substr(std::size_t(used));
    while (!r.facts.empty() && (r.facts.back() == '\n' || r.facts.back() == ' '))
        r.facts.pop_back();
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main() {
    const std::string folder = ownFolder();
    const std::string ours = folder + "/wik_startup_ours";
    const std::string minimal = folder + "/wik_startup_minimal";
    const std::string phases = folder + "/wik_startup_phases";
    constexpr int warmUp = 2, runs = 20;

    for (int i = 0; i < warmUp; ++i) {
        once(ours);
        once(minimal);
    }
    std::vector<double> oursMs, minimalMs;
    Run last;
    for (int i = 0; i < runs; ++i) {
        last = once(ours);
        oursMs.push_back(last.ms);
        if (last.window != "fMenuImportKalvoro") {
            std::fprintf(stderr, "the first window painted is %s, not the menu window\n", last.window.c_str());
            return 1;
        }
        minimalMs.push_back(once(minimal).ms);
    }
    const double o = median(oursMs), m = median(minimalMs);
    std::printf("start-up to the first paint, median of %d runs: ours %.1f ms (%.1f to %.1f), "
                "minimal Qt Widgets window %.1f ms (%.1f to %.1f)\n",
                runs, o, *std::min_element(oursMs.begin(), oursMs.end()),
                *std::max_element(oursMs.begin(), oursMs.end()), m,
                *std::min_element(minimalMs.begin(), minimalMs.end()),
                *std::max_element(minimalMs.begin(), minimalMs.end()));
    std::printf("at the menu window's first paint: %s\n", last.facts.c_str());

    // Where the time goes: the program's own start with its probes (medians, ms from the start;
    // CPU time of the process in parentheses).
    std::vector<std::vector<double>> columns(7);
    std::string instances;
    for (int i = 0; i < runs / 2; ++i) {
        const Run p = once(phases);
        if (p.phases.size() != 6)
            continue;
        for (std::size_t c = 0; c < 6; ++c)
            columns[c].push_back(p.phases[c]);
        columns[6].push_back(p.ms);
        instances = p.instances;
    }
    if (!columns[6].empty()) {
        std::printf("steps (median of %zu runs): main entered %.1f ms (cpu %.1f), application object made %.1f (%.1f), "
                    "six instances made and the menu window shown %.1f (%.1f), first paint over %.1f\n",
                    columns[6].size(), median(columns[0]), median(columns[3]), median(columns[1]),
                    median(columns[4]), median(columns[2]), median(columns[5]), median(columns[6]));
        std::printf("cpu ms per instance, then of the menu window's show() (last run):%s\n",
                    instances.c_str());
    }
    const bool sound = last.facts.find("instances=6 visible=fMenuImportKalvoro ") == 0 &&
                       last.facts.find("catalog_connected=no") != std::string::npos &&
                       last.facts.find("company_connected=no") != std::string::npos;
    if (!sound) {
        std::fprintf(stderr, "start-up did not end as it should: %s\n", last.facts.c_str());
        return 1;
    }
    std::printf("startup ratio=%.2f ms=%.1f\n", o / m, o);
    return 0;
}
