#pragma once
// What the tool does differently on the systems it runs on, one function each. Every function
// has one implementation per system (OsServicesPosix.cpp, OsServicesWindows.cpp), and the build
// picks the file; windows and data code call these and never ask which system they run on.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QFileDevice;

namespace wik::os {

// Keeps the process's memory, which holds the compiled-in passwords, out of crash dumps and
// away from other processes of the same user as far as the system allows.
void keepOutOfCrashDumps();

// Removes every variable whose name starts with `prefix` from the process's environment, both
// where the system keeps it and where the C library reads it (getenv). Names are compared as the
// system compares them: exactly on POSIX, regardless of case on Windows.
void removeEnvironmentVariables(std::string_view prefix);

// Makes an open file readable and writable by its owner alone, whatever an earlier file of that
// name or the folder's defaults allowed. False when the system refuses; errno then says why
// where the system gives one.
bool restrictToOwner(QFileDevice &file);

// The current user's roaming application-data folder: on Windows the roaming AppData known
// folder, elsewhere the per-user data folder ($XDG_DATA_HOME, by default ~/.local/share).
// Empty when the system cannot say.
QString roamingAppDataFolder();

// Whether `text` is an IPv6 address in the system's own notation (no brackets, no zone).
bool isIpv6Address(const std::string &text);

// `bytes` in the charset named `charset` (an IANA name, any case) as UTF-8, each byte sequence the
// charset cannot map replaced by U+FFFD; nothing when the system knows no such charset.
std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset);

} // namespace wik::os
