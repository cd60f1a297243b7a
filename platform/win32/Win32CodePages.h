#pragma once
#include "platform/ports/CodePages.h"
#include "platform/profile/Configuration.h"

namespace platform_win32 {

// The configured code page ([Text] CodePage, 936 unless set) serves as OEM and ANSI code page,
// whatever the system's own are, so the program reads and writes the same bytes everywhere.
class Win32CodePages : public ports::CodePages {
public:
    explicit Win32CodePages(const Configuration& configuration) : m_configuration(configuration) {}
    std::string ToOem(std::u16string_view text) const override;
    std::string ToAnsi(std::u16string_view text) const override;
    std::u16string FromOem(std::string_view bytes) const override;
    std::u16string FromAnsi(std::string_view bytes) const override;

private:
    const Configuration& m_configuration;
};

}  // namespace platform_win32
