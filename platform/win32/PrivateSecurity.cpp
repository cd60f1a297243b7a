#include "PrivateSecurity.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace platform_win32 {
namespace {

// This user's security identifier as text ("S-1-5-21-…"); empty when it cannot be read.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring text;
    wchar_t* sid = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

}  // namespace

PrivateSecurity::PrivateSecurity(bool inherited) {
    const std::wstring user = UserSid();
    const std::wstring flags = inherited ? L"OICI" : L"";
    const std::wstring sddl = L"D:P(A;" + flags + L";FA;;;" + user + L")(A;" + flags + L";FA;;;SY)";
    if (user.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &m_descriptor, nullptr))
        m_descriptor = nullptr;
    m_attributes = SECURITY_ATTRIBUTES{sizeof m_attributes, m_descriptor, FALSE};
}

PrivateSecurity::~PrivateSecurity() {
    if (m_descriptor) LocalFree(m_descriptor);
}

}  // namespace platform_win32
