/*
 * Shows a plug-in's live dialog in a real window. The live dialog's controls are first laid out as
 * a template; after that, clicks go to the live dialog, and its state is copied back to the window
 * after each one. The live dialog stays the owner of check states and result, and the window
 * closes once a result appears there.
 */
#include "DialogLayerPresenter.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Win32MessageBox.h"

namespace recorder {

namespace {

// In dialog units, like the template's width and height.
constexpr int kMargin = 7, kRowHeight = 10, kRowGap = 4, kButtonWidth = 50, kButtonHeight = 14;

// Copies unit by unit, which keeps surrogate pairs whole because wchar_t has 16 bits on Windows.
std::u16string Utf16Of(const std::wstring& text) { return {text.begin(), text.end()}; }

ui::DialogTemplate TemplateOf(const obs_host::LiveDialog& dialog) {
    ui::DialogTemplate layout;
    layout.units = {dialog.Width(), dialog.Height()};
    layout.frame = ui::FrameKind::Captioned;
    layout.caption = Utf16Of(dialog.Caption());
    const auto controls = dialog.Controls();
    int row = 0, buttons = 0;
    // The buttons are counted first because the place of the leftmost one depends on how many
    // follow it.
    for (const auto& control : controls)
        if (control.kind != ControlKind::AutoCheckBox) ++buttons;
    int button = 0;
    for (const auto& control : controls) {
        ui::ControlTemplate item;
        item.id = control.id;
        item.text = Utf16Of(control.text);
        if (control.kind == ControlKind::AutoCheckBox) {
            item.kind = ui::ControlKind::CheckBox;
            // Rows are 14 units apart, so the second check box starts at 7 + 14 = 21.
            item.units = {kMargin, kMargin + row++ * (kRowHeight + kRowGap), dialog.Width() - 2 * kMargin, kRowHeight};
        } else {
            item.kind = control.kind == ControlKind::DefaultPushButton ? ui::ControlKind::DefPushButton
                                                                       : ui::ControlKind::PushButton;
            // Places the row so that its last button ends at the right margin: with width 200 and
            // two buttons the left edges are 89 and 143, and 143 + 50 = 193.
            const int left = dialog.Width() - kMargin - (buttons - button++) * (kButtonWidth + 4) + 4;
            item.units = {left, dialog.Height() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
        }
        layout.controls.push_back(item);
    }
    return layout;
}

class PluginDialog : public ui::Dialog {
public:
    PluginDialog(obs_host::LiveDialog& live, ports::MessageBox& boxes) : Dialog(TemplateOf(live), boxes), m_live(live) {
        // The handlers copy the id, as this list of controls is gone when they run. A click may
        // change other controls or end the dialog, hence the full refresh after it.
        for (const auto& control : live.Controls())
            OnCommand(control.id, [this, id = control.id] {
                m_live.Click(id);
                Refresh();
            });
    }

protected:
    bool OnInitDialog() override {
        // Shows the check states the plug-in has already set before the user can click.
        Refresh();
        return true;
    }

private:
    // The controls as the plug-in has set them; the dialog ends once the plug-in has ended it.
    void Refresh() {
        for (const auto& control : m_live.Controls())
            if (control.kind == ControlKind::AutoCheckBox) CheckDlgButton(control.id, control.checked);
        if (const auto result = m_live.Result()) EndDialog(static_cast<int>(*result));
    }

    // Not owned; it must outlive the window, which holds here because DoModal returns before the
    // caller's dialog goes away.
    obs_host::LiveDialog& m_live;
};

}  // namespace

void ShowDialogWithDialogLayer(obs_host::LiveDialog& dialog) {
    // A dialog that already has its result is not shown at all.
    if (dialog.Result()) return;
    ui::Win32MessageBox boxes;
    PluginDialog window(dialog, boxes);
    window.DoModal();
}

}  // namespace recorder
