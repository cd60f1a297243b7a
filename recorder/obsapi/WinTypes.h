#pragma once
#include <cstddef>
#include <cstdint>

// The few window-system types a plug-in's dialog procedure speaks, with the values
// Windows gives them, so a procedure reads as it would there. Dialogs of this host
// are headless: see OBSDialogBox in OBSApi.h.

using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

struct DialogWindow;
using HWND = DialogWindow*;

inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;

// Command notifications carry the control id in the low word of wParam, the notification code
// in the high word.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr unsigned LoWord(WPARAM value) { return static_cast<unsigned>(value & 0xFFFFu); }
inline constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

// A dialog procedure: true when it handled the message, false to leave it to the default
// handling.
using DLGPROC = INT_PTR (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum class ControlKind { AutoCheckBox, DefaultPushButton, PushButton };

struct DialogControl {
    int id;
    ControlKind kind;
    const wchar_t* text;
};

// A dialog template as a module's resource: size in dialog units, font, caption, controls.
struct DialogTemplate {
    int id;
    const wchar_t* caption;
    int width;
    int height;
    const wchar_t* fontName;
    int fontPoints;
    const DialogControl* controls;
    std::size_t controlCount;
};

// What a module carries besides code. On this host a module's instance handle is the address
// of its resource table, which the module defines once and stores when it is attached.
struct ResourceTable {
    const DialogTemplate* dialogs;
    std::size_t dialogCount;
};
using HINSTANCE = const ResourceTable*;
