/*
 * Translates a Qt key press into a Windows key-down message and virtual-key code. KeyDownOf asks
 * up to four sources in turn, the keypad table, the key's own code, the position of the keycode
 * and the US symbol table, and the first answer wins. The modifiers then decide between the
 * ordinary and the system message.
 */
#include "VirtualKeys.h"

#include <unordered_map>

#include "Messages.h"
#include "platform/linux/KeyPositions.h"

namespace ui {

namespace {

// Used only for presses carrying the keypad modifier. Digits count up from 0x60, so keypad 5 gives
// 0x65 where the main row's 5 gives 0x35. An empty result is no failure: the caller goes on to
// OwnKeyOf, where keypad Home becomes 0x24.
std::optional<unsigned> KeypadKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x60u + static_cast<unsigned>(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    // The keypad's decimal key yields a point or a comma depending on the layout; both are the
    // same key.
    case Qt::Key_Period:
    case Qt::Key_Comma: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    case Qt::Key_Enter: return 0x0D;
    // Keypad keys without Num Lock arrive as navigation keys and keep those codes.
    default: return std::nullopt;
    }
}

std::optional<unsigned> OwnKeyOf(int qtKey) {
    // Qt numbers letters, digits and function keys consecutively, so an offset from the first of
    // each run is enough: C gives 0x41 + 2 = 0x43, F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 0x41u + static_cast<unsigned>(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x30u + static_cast<unsigned>(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70u + static_cast<unsigned>(qtKey - Qt::Key_F1);
    // Qt reports Shift+Tab as Backtab, so it shares Tab's code; the shift is not recorded in the
    // result.
    static const std::unordered_map<int, unsigned> table = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
        {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11},
        {Qt::Key_Alt, 0x12}, {Qt::Key_AltGr, 0x12}, {Qt::Key_Pause, 0x13}, {Qt::Key_CapsLock, 0x14},
        {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23}, {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27}, {Qt::Key_Down, 0x28}, {Qt::Key_Print, 0x2C}, {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E}, {Qt::Key_Help, 0x2F}, {Qt::Key_Meta, 0x5B}, {Qt::Key_Super_L, 0x5B},
        {Qt::Key_Super_R, 0x5C}, {Qt::Key_Menu, 0x5D}, {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91},
    };
    auto it = table.find(qtKey);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// Symbols, unshifted and shifted, by the US-layout key that carries them.
std::optional<unsigned> UsSymbolKeyOf(int qtKey) {
    // Both characters of a key lead to one code, as semicolon and colon do to 0xBA. The shifted
    // digits return the digit's own code, so an exclamation mark gives 0x31, the same as 1.
    static const std::unordered_map<int, unsigned> table = {
        {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC}, {Qt::Key_Less, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Underscore, 0xBD},
        {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF}, {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC},
        {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_QuoteDbl, 0xDE}, {Qt::Key_Exclam, 0x31}, {Qt::Key_At, 0x32}, {Qt::Key_NumberSign, 0x33},
        {Qt::Key_Dollar, 0x34}, {Qt::Key_Percent, 0x35}, {Qt::Key_AsciiCircum, 0x36},
        {Qt::Key_Ampersand, 0x37}, {Qt::Key_Asterisk, 0x38}, {Qt::Key_ParenLeft, 0x39},
        {Qt::Key_ParenRight, 0x30},
    };
    auto it = table.find(qtKey);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::optional<KeyDown> KeyDownOf(int qtKey, Qt::KeyboardModifiers modifiers, unsigned keycode) {
    std::optional<unsigned> vk;
    // Must come before OwnKeyOf, which would give keypad digits the codes of the main row.
    if (modifiers.testFlag(Qt::KeypadModifier)) vk = KeypadKeyOf(qtKey);
    if (!vk) vk = OwnKeyOf(qtKey);
    // The position is asked before the symbol table so that on other layouts the place of the key
    // decides, not the character it types.
    if (!vk) vk = platform_linux::VirtualKeyAtPosition(keycode);
    if (!vk) vk = UsSymbolKeyOf(qtKey);
    if (!vk) return std::nullopt;
    // With Control held too, Alt acts as AltGr and the key arrives as an ordinary key-down.
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // The press of Alt itself counts as Alt even if the modifiers do not include it yet. Alt+F is
    // thus a system key-down and Ctrl+Alt+F an ordinary one, while F10 is a system one even with
    // Control.
    const bool alt = modifiers.testFlag(Qt::AltModifier) || *vk == 0x12;
    const bool system = (alt && !control) || *vk == 0x79 /* F10 */;
    return KeyDown{system ? WM_SYSKEYDOWN : WM_KEYDOWN, *vk};
}

}  // namespace ui
