#pragma once
// Setting and removing the process's environment variables from a test, the same way on POSIX
// and on Windows (where the C runtime's _putenv_s also updates the process's own block).
#include <cstdlib>

namespace testenv {

inline bool set(const char *name, const char *value) {
#ifdef _WIN32
    return ::_putenv_s(name, value) == 0;
#else
    return ::setenv(name, value, 1) == 0;
#endif
}

inline void unset(const char *name) {
#ifdef _WIN32
    (void)::_putenv_s(name, ""); // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

} // namespace testenv
