#pragma once
#include "platform/ports/CodePages.h"
#include "platform/profile/Configuration.h"

namespace platform_linux {

// The configured code page ([Text] CodePage, 936 unless set) serves as OEM and ANSI code page.
class IconvCodePages : public ports::CodePages {
public:
    explicit IconvCodePages(const Configuration& configuration) : m_configuration(configuration) {}
    std::string ToOem(std::u16string_view text) const override;
    std::string ToAnsi(std::u16string_view text) const override;
    std::u16string FromOem(std::string_view bytes) const override;
    std::u16string FromAnsi(std::string_view bytes) const override;

private:
    const Configuration& m_configuration;
};

}  // namespace platform_linux
