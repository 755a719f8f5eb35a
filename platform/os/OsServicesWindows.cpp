#include "OsServices.h"

#include <QDir>
#include <QFileDevice>
#include <QStringDecoder>

// winsock2.h before windows.h, which would bring in the old winsock.h; windows.h before the
// other system headers, which rely on its declarations.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <aclapi.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

namespace wik::os {

namespace {

wchar_t lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }

bool startsWithIgnoreCase(const wchar_t *text, std::string_view prefix) {
    for (char p : prefix) {
        if (*text == 0 || lower(*text) != lower(wchar_t(static_cast<unsigned char>(p))))
            return false;
        ++text;
    }
    return true;
}

// A crash ends the process on the spot: the default handler would hand it to Windows Error
// Reporting, which may write a dump of the whole memory where LocalDumps is set up.
LONG WINAPI endAtOnce(EXCEPTION_POINTERS *info) {
    ::TerminateProcess(::GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Windows Error Reporting's WerSetFlags (kernel32.dll), looked up by name: mingw-w64's werapi.h
// does not compile on its own.
using WerSetFlagsFunction = HRESULT(WINAPI *)(DWORD);
constexpr DWORD kWerNoHeap = 1; // WER_FAULT_REPORTING_FLAG_NOHEAP

struct LocalFreeDeleter {
    void operator()(void *p) const noexcept { ::LocalFree(p); }
};

struct HandleCloser {
    void operator()(HANDLE h) const noexcept { ::CloseHandle(h); }
};

// The charsets answers carry, by their IANA names and common aliases, as Windows code pages.
// UTF-8, UTF-16 and UTF-32 are decoded by Qt itself.
struct CodePageName {
    const char *name;
    UINT codePage;
};
constexpr CodePageName kCodePages[] = {
    {"iso-8859-1", 28591},   {"iso_8859-1", 28591},
    {"latin1", 28591},       {"iso-8859-2", 28592},   {"iso_8859-2", 28592},  {"latin2", 28592},
    {"iso-8859-3", 28593},   {"iso-8859-4", 28594},   {"iso-8859-5", 28595},  {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},   {"iso-8859-8", 28598},   {"iso-8859-9", 28599},  {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},  {"windows-1250", 1250},  {"windows-1251", 1251}, {"windows-1252", 1252},
    {"windows-1253", 1253},  {"windows-1254", 1254},  {"windows-1255", 1255}, {"windows-1256", 1256},
    {"windows-1257", 1257},  {"windows-1258", 1258},  {"cp1250", 1250},       {"cp1251", 1251},
    {"cp1252", 1252},        {"cp437", 437},          {"ibm437", 437},        {"cp850", 850},
    {"ibm850", 850},         {"cp852", 852},          {"ibm852", 852},        {"cp866", 866},
    {"ibm866", 866},         {"koi8-r", 20866},       {"koi8-u", 21866},      {"shift_jis", 932},
    {"windows-31j", 932},    {"euc-jp", 20932},       {"gb2312", 936},        {"gbk", 936},
    {"gb18030", 54936},      {"big5", 950},           {"euc-kr", 51949},      {"ks_c_5601-1987", 949},
};

std::optional<UINT> codePageOf(std::string_view charset) {
    for (const CodePageName &entry : kCodePages) {
        const std::string_view name(entry.name);
        if (name.size() != charset.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = lower(wchar_t(static_cast<unsigned char>(charset[i]))) == wchar_t(name[i]);
        if (same && ::IsValidCodePage(entry.codePage))
            return entry.codePage;
    }
    return std::nullopt;
}

bool isAsciiName(std::string_view charset) {
    const auto same = [&](std::string_view name) {
        if (name.size() != charset.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (lower(wchar_t(static_cast<unsigned char>(charset[i]))) != wchar_t(name[i]))
                return false;
        return true;
    };
    return same("us-ascii") || same("ascii");
}

// UTF-8 of decoded text. A lone surrogate (a UTF-16 text cut inside a pair) becomes U+FFFD, as
// any other byte sequence that maps to nothing.
std::string utf8Of(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text.toStdString();
}

// The wide characters of `bytes` in `codePage`, or nothing when a byte sequence has no mapping.
std::optional<std::wstring> toWide(UINT codePage, std::string_view bytes) {
    if (bytes.empty())
        return std::wstring();
    const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                        nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring wide(size_t(n), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(), n);
    return wide;
}

} // namespace

void keepOutOfCrashDumps() {
    // Windows has no switch that makes a process undumpable. What it offers: Windows Error
    // Reporting leaves the heap (where the passwords are) out of its reports, no crash dialog offers
    // to send one, and a crash ends the process before error reporting sees it. A debugger or
    // another process with the same user's rights can still read the memory.
    if (const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll"))
        if (const FARPROC f = ::GetProcAddress(kernel, "WerSetFlags"))
            (void)reinterpret_cast<WerSetFlagsFunction>(reinterpret_cast<void *>(f))(kWerNoHeap);
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(&endAtOnce);
}

void removeEnvironmentVariables(std::string_view prefix) {
    // Windows keeps the environment twice: the process's block (GetEnvironmentVariable, child
    // processes) and the C runtime's copy, which getenv reads. A name is removed from both.
    std::vector<std::wstring> names;
    if (wchar_t *block = ::GetEnvironmentStringsW()) {
        for (const wchar_t *e = block; *e; e += std::wcslen(e) + 1) {
            // The hidden per-drive entries ("=C:=C:\...") start with '='.
            const wchar_t *eq = std::wcschr(e + 1, L'=');
            if (eq && startsWithIgnoreCase(e, prefix))
                names.emplace_back(e, std::size_t(eq - e));
        }
        ::FreeEnvironmentStringsW(block);
    }
    for (wchar_t **e = _wenviron; e && *e; ++e) {
        const wchar_t *eq = std::wcschr(*e + 1, L'=');
        if (eq && startsWithIgnoreCase(*e, prefix))
            names.emplace_back(*e, std::size_t(eq - *e));
    }
    for (const std::wstring &name : names) {
        ::SetEnvironmentVariableW(name.c_str(), nullptr);
        (void)::_wputenv((name + L"=").c_str()); // "NAME=" removes the variable
    }
}

bool restrictToOwner(QFileDevice &file) {
    // A file in the profile folder inherits its ACL: full control for the user, SYSTEM and the
    // Administrators group, nothing for other users. Elsewhere (a shared folder) it could inherit
    // more, so the file gets an ACL of its own that no parent's entries reach: the user alone.
    const intptr_t os = ::_get_osfhandle(file.handle());
    if (os == -1) {
        errno = EBADF;
        return false;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(os);
    const DWORD length = ::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
    if (length == 0) {
        errno = EACCES;
        return false;
    }
    std::wstring path(length, L'\0');
    path.resize(::GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED));

    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        errno = EACCES;
        return false;
    }
    const std::unique_ptr<void, HandleCloser> token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> userInfo(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, userInfo.data(), size, &size)) {
        errno = EACCES;
        return false;
    }
    PSID user = reinterpret_cast<TOKEN_USER *>(userInfo.data())->User.Sid;

    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(user);
    PACL rawAcl = nullptr;
    if (::SetEntriesInAclW(1, &access, nullptr, &rawAcl) != ERROR_SUCCESS) {
        errno = ENOMEM;
        return false;
    }
    const std::unique_ptr<void, LocalFreeDeleter> acl(rawAcl);
    const DWORD rc = ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, rawAcl, nullptr);
    if (rc != ERROR_SUCCESS) {
        errno = EACCES;
        return false;
    }
    return true;
}

QString roamingAppDataFolder() {
    // Qt's data locations on Windows are the local AppData folder or the roaming one with the
    // application's own subfolder; the file belongs directly in the roaming one, which follows
    // the user from workstation to workstation.
    PWSTR folder = nullptr;
    QString result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
        result = QDir::fromNativeSeparators(QString::fromWCharArray(folder));
    ::CoTaskMemFree(folder); // owed even when the call fails
    return result;
}

bool isIpv6Address(const std::string &text) {
    // Winsock's functions want it started, once for the process.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    IN6_ADDR parsed;
    return started && ::inet_pton(AF_INET6, text.c_str(), &parsed) == 1;
}

std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset) {
    const std::string name(charset);
    if (const auto unicode = QStringConverter::encodingForName(name.c_str())) {
        QStringDecoder decoder(*unicode, QStringConverter::Flag::Stateless);
        return utf8Of(decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
    }
    // Windows' ASCII code page passes high bytes on; they are no ASCII characters.
    if (isAsciiName(charset)) {
        std::string out;
        for (char c : bytes)
            out += (static_cast<unsigned char>(c) < 0x80) ? std::string(1, c) : std::string("\xEF\xBF\xBD");
        return out;
    }
    const std::optional<UINT> codePage = codePageOf(charset);
    if (!codePage)
        return std::nullopt;
    if (const auto wide = toWide(*codePage, bytes))
        return utf8Of(QString::fromStdWString(*wide));

    // Some sequence has no mapping: character by character, each unmapped one becoming U+FFFD.
    std::wstring wide;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t length = ::IsDBCSLeadByteEx(*codePage, BYTE(bytes[i])) ? 2 : 1;
        length = std::min(length, bytes.size() - i);
        const auto one = toWide(*codePage, bytes.substr(i, length));
        if (one) {
            wide += *one;
            i += length;
        } else {
            wide += L'\xFFFD';
            ++i;
        }
    }
    return utf8Of(QString::fromStdWString(wide));
}

} // namespace wik::os
