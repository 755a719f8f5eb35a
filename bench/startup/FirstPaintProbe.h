#pragma once
// Linked into a program whose start-up is measured: when the variable WIK_STARTUP_SPAWN_NS
// holds the CLOCK_MONOTONIC time at which the program was started, the probe waits for the
// first paint of a top-level window, prints "<nanoseconds from start to the painted window>
// <window's object name> <facts>" on standard output once that paint is over, and ends the
// process at once. Without the variable it does nothing.
#include <QString>

namespace startupprobe {

// A program may add what it knows at that moment (one line of text, no line breaks).
using Facts = QString (*)();
void setFacts(Facts facts);
void install(); // run when the application object is made

} // namespace startupprobe
