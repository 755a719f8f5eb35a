#pragma once
// The program's start: the process made safe before anything else runs, the application object,
// the six long-lived instances created once in their fixed order and destroyed in reverse, and
// the event loop until the menu window is closed.
#include <functional>

namespace startup {

// Before the application object exists: no core dump of this process (it holds the compiled-in
// passwords and, during a sign-in, the operator's), and none of the PG* environment variables,
// which would otherwise steer libpq (done once, while no other thread can read the environment).
void hardenProcess();

// Creates the menu window, the data module, the login window, the workbench, the order service
// client and the JSON viewer, in this order.
void createInstances();
// The same at the program's start: when a creation fails, the instances already made are
// destroyed, the error is shown in a stop box with the application title as caption, and the
// result is false.
bool createInstancesOrReport();
void destroyInstances();

// The whole program: hardenProcess, the application object, the instances, the menu window and
// the event loop. The result is the program's exit status, non-zero when the start failed.
int run(int argc, char **argv);

// What a test program started like the real one watches: `beforeCreate` is called with each
// instance's name just before it is created (and may raise, as a failing constructor would);
// `shown` once the menu window is shown, before the event loop runs; `created` once all six
// instances exist, before the menu window is shown.
struct Probes {
    std::function<void(const char *instance)> beforeCreate;
    std::function<void()> shown;
    std::function<void()> created = {};
};
void setProbes(Probes probes);

} // namespace startup
