#pragma once
#include "KESTROUI/ui/CSkinnedDialog.h"

// A skinned dialog with a few controls of the main window's kind, opened up for tests.
class SkinProbe : public CSkinnedDialog {
public:
    static constexpr int ACCOUNT = 1037;
    static constexpr int CLOSE = 2;
    static constexpr int PLAIN = 1052;

    SkinProbe(SkinOptions skin, ports::MessageBox& boxes)
        : CSkinnedDialog({998, {243, 167}, ui::FrameKind::Popup, {},
                          {{ACCOUNT, ui::ControlKind::Static, u"未登录", {7, 9, 92, 8}},
                           {CLOSE, ui::ControlKind::PushButton, {}, {215, 6, 8, 7}},
                           {PLAIN, ui::ControlKind::Static, u"当前软件版本：", {20, 60, 80, 10}}}},
                         skin, boxes) {}

    using CSkinnedDialog::Attach;
    using CSkinnedDialog::MapCancel;
    using CSkinnedDialog::SetupToolTips;
};
