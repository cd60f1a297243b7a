#pragma once
#include <string>
#include <string_view>

// Hotkey values (one virtual-key code as decimal text, no modifiers) and their names, as the
// program shows them and the recorder reports them.
namespace protocol {

enum class KeyNameVariant {
    MainWindow,      // code 4 is "鼠标中间"
    SettingsDialog,  // code 4 is "鼠标中键"
};

std::u16string KeyNameOf(int code, KeyNameVariant variant);

// Blanks skipped, one optional sign, digits to the first non-digit; no digits give 0.
int ParseHotkeyValue(std::u16string_view text);
// "%d": no sign for key codes, no leading zeros.
std::u16string FormatHotkeyValue(int code);

}  // namespace protocol
