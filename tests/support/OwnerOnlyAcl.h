#pragma once
// Windows only: what a file's own access-control list allows, for the tests of files that must
// be their owner's alone. Empty when the list is protected (nothing inherited from the folder)
// and grants access to the current user only; otherwise what is wrong with it.
#ifdef _WIN32
#include <QString>

#include <windows.h>

#include <aclapi.h>

#include <memory>
#include <string>
#include <vector>

namespace testacl {

// Wine keeps no access-control list of a file: what a test of one finds there says nothing.
inline bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

inline std::string notOwnersAlone(const QString &path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::wstring name = path.toStdWString();
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &sd) != ERROR_SUCCESS)
        return "the access-control list cannot be read";
    const std::unique_ptr<void, decltype(&::LocalFree)> owned(sd, &::LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(sd, &control, &revision);
    if (!(control & SE_DACL_PROTECTED))
        return "the list takes entries from the folder";
    if (!dacl || dacl->AceCount != 1)
        return "the list has " + std::to_string(dacl ? dacl->AceCount : 0) + " entries, not one";
    void *ace = nullptr;
    ::GetAce(dacl, 0, &ace);
    const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
        return "the entry does not allow access";

    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    const PSID self = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
    if (!::EqualSid(self, const_cast<DWORD *>(&allowed->SidStart)))
        return "the entry is for someone other than the current user";
    return {};
}

} // namespace testacl
#endif
