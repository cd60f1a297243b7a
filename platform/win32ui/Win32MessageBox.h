#pragma once
#include "Window.h"
#include "platform/ports/MessageBox.h"

namespace ui {

// Message boxes over the system's (caption "KESTROUI" unless one is given), owned by the
// active window of the GUI thread. Construct on the GUI thread. Show may be called from any
// thread: a worker's call is carried to the GUI thread and blocks the worker until the box is
// closed, while the GUI thread's loop keeps running.
class Win32MessageBox : public ports::MessageBox {
public:
    Win32MessageBox();
    ~Win32MessageBox() override;
    Win32MessageBox(const Win32MessageBox&) = delete;
    Win32MessageBox& operator=(const Win32MessageBox&) = delete;

    ports::MessageBoxAnswer Show(const std::u16string& text, ports::MessageBoxButtons buttons,
                                 const std::u16string& caption) override;

private:
    unsigned long m_guiThread;
    // A message-only window of the GUI thread that shows the workers' boxes.
    WindowHandle m_carrier;
};

}  // namespace ui
