/*
 * Ties a Window object to a system window. Adopt stores the object as a window property, which
 * FromHandle reads, and installs a subclass procedure that offers messages to OnMessage before the
 * default handling. Unbind undoes both, either when the object is destroyed or when the system
 * window goes first.
 */
#include "Window.h"

#include "TextControl.h"
#include "Win32.h"

namespace ui {

namespace {

constexpr UINT_PTR kSubclassId = 0x766d;  // one subclass of ours per window
constexpr wchar_t kObjectProperty[] = L"vomicam.window";

}  // namespace

class WindowAccess {
public:
    static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
        auto* window = reinterpret_cast<Window*>(self);
        LRESULT result = 0;
        // True from OnMessage ends the message here with the result it set; neither the unbinding
        // nor the default handling below follows.
        if (window->OnMessage(message, wParam, lParam, result)) return result;
        // The last message a window receives. Unbinding clears m_handle, so the destructor will
        // not destroy the window a second time.
        if (message == WM_NCDESTROY) window->Unbind();
        return DefSubclassProc(handle, message, wParam, lParam);
    }
};

Window::~Window() {
    if (!m_handle) return;
    const HWND handle = m_handle;
    // Comes before DestroyWindow so that the messages of the destruction do not call into an
    // object already being taken apart. It clears m_handle, hence the copy.
    Unbind();
    DestroyWindow(handle);
}

Window* Window::FromHandle(WindowHandle handle) {
    return handle ? static_cast<Window*>(GetPropW(handle, kObjectProperty)) : nullptr;
}

bool Window::OnReflected(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

bool Window::OnMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

void Window::CreateChild(const wchar_t* windowClass, std::uint32_t style, Window* parent) {
    const HWND parentHandle = parent ? parent->Handle() : nullptr;
    // Without a parent the window becomes a popup and stays hidden, as WS_VISIBLE is added for
    // children alone.
    style |= parentHandle ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    const HWND handle = CreateWindowExW(0, windowClass, L"", style, 0, 0, 0, 0, parentHandle, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (handle) Adopt(handle);
}

void Window::Adopt(WindowHandle handle) {
    m_handle = handle;
    SetPropW(handle, kObjectProperty, this);
    SetWindowSubclass(handle, &WindowAccess::Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Window::Unbind() {
    if (!m_handle) return;
    RemoveWindowSubclass(m_handle, &WindowAccess::Procedure, kSubclassId);
    RemovePropW(m_handle, kObjectProperty);
    m_handle = nullptr;
}

std::intptr_t Window::CallDefault(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    // DefSubclassProc works within the subclass chain, so call this while a message of this window
    // is being handled.
    return DefSubclassProc(m_handle, message, wParam, lParam);
}

std::u16string TextOf(const Window* control) {
    // Such a control keeps its text itself, so the system window is not asked. The cast of a null
    // pointer gives null, and the next line answers it with an empty text.
    if (const auto* own = dynamic_cast<const TextControl*>(control)) return own->GetWindowText();
    if (!control || !control->Handle()) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control->Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control->Handle(), text.data(), static_cast<int>(text.size()))));
    return TextOfWide(text.data(), text.size());
}

void SetTextOf(Window* control, std::u16string_view text) {
    if (auto* own = dynamic_cast<TextControl*>(control)) own->SetWindowText(text);
    else if (control && control->Handle()) SetWindowTextW(control->Handle(), WideString(text).c_str());
}

}  // namespace ui
