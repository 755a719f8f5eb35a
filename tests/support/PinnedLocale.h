#pragma once
// The regional settings a test program runs under, whatever the machine's, so that the expected
// date, time and number texts can be written out as the operator would read them.
// QLocale::system() takes them from the environment (LC_ALL first) when it is first asked, so
// they are set while the program's statics are made, before main and before any test.
// One use in a test program pins them for the whole program.
#include "Environment.h"

#define PIN_SYSTEM_LOCALE(name)                                                                    \
    namespace {                                                                                    \
    [[maybe_unused]] const bool systemLocalePinned = testenv::set("LC_ALL", name);                 \
    }
