#pragma once
#include <string>
#include <string_view>

namespace ports {

// The system's narrow code pages. A character the code page lacks becomes one '?'
// (a surrogate pair is one character; a lone surrogate is one '?').
class CodePages {
public:
    virtual ~CodePages() = default;
    virtual std::string ToOem(std::u16string_view text) const = 0;
    virtual std::string ToAnsi(std::u16string_view text) const = 0;
    virtual std::u16string FromOem(std::string_view bytes) const = 0;
    virtual std::u16string FromAnsi(std::string_view bytes) const = 0;
};

}  // namespace ports
