#pragma once
#include <string>

#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ToolTipCtrl.h"

// What a skinned dialog takes from the shared frame; each dialog picks its variants.
struct SkinOptions {
    int background = 0;              // bitmap resource stretched over the client area
    bool dragBySurface = true;       // the drag hit test, or the system's default one
    bool transparentGreyLabels = false;  // plain labels drawn grey straight onto the picture
};

struct ToolText {
    int id;
    std::u16string text;
};

// The common frame of the borderless dialogs: background picture, dragging by the surface,
// tooltips relayed before dispatch, the colours of plain labels and the cancel command.
class CSkinnedDialog : public ui::Dialog {
public:
    CSkinnedDialog(ui::DialogTemplate dialogTemplate, SkinOptions skin, ports::MessageBox& boxes,
                   ports::TimerHost* timers = nullptr);
    ~CSkinnedDialog() override;

    ui::HitArea OnNcHitTest(ui::Point clientPoint) override;
    const ui::ToolTipCtrl* ToolTips() const { return m_toolTip.get(); }

protected:
    // Tooltip setup: one tool per entry, automatic delay 500 ms, purple text on white.
    void SetupToolTips(const std::vector<ToolText>& tools);
    // The cancel command on a close or back button.
    void MapCancel(int id);
    bool PreTranslateMessage(const ui::Msg& msg) override;
    ui::ControlColours OnCtlColor(ui::ControlKind kind) override;

private:
    SkinOptions m_skin;
    std::unique_ptr<ui::ToolTipCtrl> m_toolTip;
};
