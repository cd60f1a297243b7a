/*
 * Looks a key code up among the storable keys first and otherwise converts the settings dialog's
 * display name to UTF-8.
 */
#include "HotkeyNames.h"

#include "platform/profile/Utf16.h"
#include "protocol/KeyNames.h"
#include "protocol/StorableKeys.h"

namespace recorder {

std::string NameOfVirtualKey(int code) {
    for (const auto& key : protocol::StorableKeys())
        if (key.code == code) return key.name;
    return text::ToUtf8(protocol::KeyNameOf(code, protocol::KeyNameVariant::SettingsDialog));
}

}  // namespace recorder
