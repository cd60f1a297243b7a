#pragma once
#include <span>

// Every hotkey value the settings dialog's capture can store: the codes an ordinary key-down
// carries, plus the middle mouse button. The recorder watches exactly these.
namespace protocol {

struct StorableKey {
    int code;          // virtual-key code, the stored hotkey value
    const char* name;  // plain English name for diagnostics; display names come from KeyNameOf
};

std::span<const StorableKey> StorableKeys();
bool IsStorableKey(int code);

}  // namespace protocol
