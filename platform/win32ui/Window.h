#pragma once
#include <cstdint>
#include <string>

#include "platform/dialogs/Geometry.h"

// <windows.h>'s window handle, named without including it.
struct HWND__;

namespace ui {

using WindowHandle = HWND__*;

// A window of the layer: a dialog, one of its controls, or a control of ours. It owns its
// window and sees its messages before the window's own procedure does.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowHandle Handle() const { return m_handle; }
    // The object of a window made or adopted by the layer; nullptr for any other.
    static Window* FromHandle(WindowHandle handle);

    // What the parent is told about this control (drawing, colours, notifications), handed
    // back to it: true with the result when the control answers it.
    virtual bool OnReflected(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);
    // Takes an existing window (a dialog template's control, say) as this object's.
    void Adopt(WindowHandle handle);

protected:
    // Makes the window: a visible child of parent, or a hidden pop-up without one.
    void CreateChild(const wchar_t* windowClass, std::uint32_t style, Window* parent);
    // A message before the window's own procedure: true with the result when handled.
    virtual bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);
    // The window's own procedure for a message.
    std::intptr_t CallDefault(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // Lets go of the window without destroying it (it is being destroyed).
    void Unbind();

private:
    friend class WindowAccess;
    WindowHandle m_handle = nullptr;
};

// The window text of any control: its own text for a control that keeps one (TextControl),
// else the window's. A null control reads "" and ignores the set.
std::u16string TextOf(const Window* control);
void SetTextOf(Window* control, std::u16string_view text);

}  // namespace ui
