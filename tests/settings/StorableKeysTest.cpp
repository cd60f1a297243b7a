#include "protocol/StorableKeys.h"

#include <gtest/gtest.h>

#include <QMetaEnum>
#include <set>

#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// Every key Qt knows under every combination of the modifiers that change the mapping, and a
// key of no code of its own at every keyboard position.
std::set<int> CodesOfOrdinaryKeyDowns() {
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                              Qt::MetaModifier, Qt::KeypadModifier, Qt::GroupSwitchModifier};
    std::set<int> codes;
    for (int k = 0; k < keys.keyCount(); ++k)
        for (unsigned subset = 0; subset < (1u << std::size(modifiers)); ++subset) {
            Qt::KeyboardModifiers held;
            for (unsigned m = 0; m < std::size(modifiers); ++m)
                if (subset & (1u << m)) held |= modifiers[m];
            const auto down = ui::KeyDownOf(keys.value(k), held, 0);
            if (down && down->message == ui::WM_KEYDOWN) codes.insert(static_cast<int>(down->virtualKey));
        }
    for (unsigned keycode = 0; keycode < 256; ++keycode)
        if (const auto down = ui::KeyDownOf(Qt::Key_unknown, Qt::NoModifier, keycode))
            codes.insert(static_cast<int>(down->virtualKey));
    return codes;
}

TEST(StorableKeys, HoldExactlyWhatTheCaptureCanStorePlusTheMiddleButton) {
    const std::set<int> captured = CodesOfOrdinaryKeyDowns();
    for (int code : captured) EXPECT_TRUE(protocol::IsStorableKey(code)) << "captured but not in the table: " << code;
    for (const auto& key : protocol::StorableKeys()) {
        if (key.code == 4) continue;
        EXPECT_TRUE(captured.contains(key.code)) << "in the table but never captured: " << key.name;
    }
    EXPECT_TRUE(protocol::IsStorableKey(4));
}

TEST(StorableKeys, LeaveOutWhatIsNeverCaptured) {
    // Left and right buttons, F10 (a system key-down), and codes no key produces.
    for (int code : {0, 1, 2, 3, 0x79, 0x6C, 0xFF, -1, 300}) EXPECT_FALSE(protocol::IsStorableKey(code)) << code;
}

}  // namespace
