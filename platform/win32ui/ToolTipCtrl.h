#pragma once
#include <string_view>

#include "Messages.h"
#include "Window.h"

namespace ui {

// The system's tooltip control fed by its owner: the owner relays its mouse messages
// (RelayEvent) before dispatching them, and the control shows a tool's text once the mouse has
// rested on that tool for the initial delay. GUI thread only.
class ToolTipCtrl : public Window {
public:
    explicit ToolTipCtrl(Window* owner);

    void AddTool(Window* tool, std::u16string_view text);
    // Sets the initial delay to ms, the visible time to ten times and the reshow delay to a fifth.
    void SetDelayTimeAutomatic(int ms);
    void SetTipTextColor(ui::Colour colour);
    void SetTipBkColor(ui::Colour colour);
    void Activate(bool active);
    void RelayEvent(const Msg& msg);

private:
    WindowHandle m_owner;
};

}  // namespace ui
