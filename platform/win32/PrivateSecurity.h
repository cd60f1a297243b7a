#pragma once
// Included only by this folder's sources: it names the Windows API's types.
#include <windows.h>

namespace platform_win32 {

// Security that lets in only this user and the system, whatever a parent would grant; the
// default security where the user cannot be named (Attributes() is then null).
class PrivateSecurity {
public:
    // inherited: what is made inside a folder made with it gets the same.
    explicit PrivateSecurity(bool inherited);
    ~PrivateSecurity();
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;

    SECURITY_ATTRIBUTES* Attributes() { return m_descriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

}  // namespace platform_win32
