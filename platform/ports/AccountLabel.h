#pragma once
#include <string>

namespace ports {

// The main window's account line ("未登录" until a login shows the nickname).
// Called on the user-interface thread only.
class AccountLabel {
public:
    virtual ~AccountLabel() = default;
    virtual void ShowAccount(const std::u16string& text) = 0;
};

}  // namespace ports
