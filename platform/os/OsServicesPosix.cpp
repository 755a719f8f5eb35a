#include "OsServices.h"

#include <QFileDevice>
#include <QStandardPaths>

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <type_traits>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char **environ;

namespace wik::os {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

struct IconvClose {
    void operator()(iconv_t cd) const noexcept { iconv_close(cd); }
};
// iconv_t is a pointer type; a failed iconv_open gives (iconv_t)-1, which is never wrapped.
using IconvPtr = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

} // namespace

void keepOutOfCrashDumps() {
#ifdef __linux__
    // Not dumpable: no core file, and other processes of the same user cannot attach or read
    // the memory through /proc.
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void removeEnvironmentVariables(std::string_view prefix) {
    std::vector<std::string> names;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.data(), prefix.size()) == 0)
            if (const char *eq = std::strchr(*e, '='))
                names.emplace_back(*e, std::size_t(eq - *e));
    for (const std::string &name : names)
        unsetenv(name.c_str());
}

bool restrictToOwner(QFileDevice &file) {
    // 0600, whatever the umask gave the new file.
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString roamingAppDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool isIpv6Address(const std::string &text) {
    in6_addr parsed;
    return ::inet_pton(AF_INET6, text.c_str(), &parsed) == 1;
}

std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset) {
    const std::string from(charset);
    const iconv_t raw = iconv_open("UTF-8", from.c_str());
    if (raw == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    IconvPtr cd(raw);

    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char *in = const_cast<char *>(bytes.data()); // iconv's interface; the input is only read
    size_t inLeft = bytes.size();
    char buffer[4096];
    const auto flushInto = [&](char *end) { out.append(buffer, size_t(end - buffer)); };
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        flushInto(outPtr);
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        out += kReplacement;
        if (errno == EILSEQ) {
            // Skip the byte that cannot start a character and start afresh after it.
            ++in;
            --inLeft;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // EINVAL: the text ends inside a character
        }
    }
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft); // closing shift sequence, if any
    flushInto(outPtr);
    return out;
}

} // namespace wik::os
