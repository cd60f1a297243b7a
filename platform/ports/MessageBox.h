#pragma once
#include <string>

namespace ports {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

// A modal message box with the program's name as caption unless one is given.
// Safe to call from any thread: a worker's call blocks that worker until the box is closed.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageBoxAnswer Show(const std::u16string& text, MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                  const std::u16string& caption = {}) = 0;
};

}  // namespace ports
