#pragma once
// <windows.h> for this folder's sources, included after the layer's own headers. Its renaming
// macros would turn the layer's members (SetDlgItemText, MessageBox, DrawText, ...) into their
// wide forms in one file and not in another; here every Windows call names its wide form.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "platform/dialogs/Geometry.h"

#undef CreateDialog
#undef DrawText
#undef FindWindow
#undef GetDlgItemText
#undef GetWindowText
#undef LoadBitmap
#undef MessageBox
#undef SendMessage
#undef SetDlgItemText
#undef SetWindowText

namespace ui {

inline std::wstring WideString(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::u16string TextOfWide(const wchar_t* text, std::size_t length) {
    return {reinterpret_cast<const char16_t*>(text), length};
}
inline COLORREF ColourRef(Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace ui
