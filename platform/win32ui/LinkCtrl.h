#pragma once
#include <string>
#include <string_view>

#include "TextControl.h"
#include "Window.h"
#include "platform/ports/ProcessLauncher.h"

namespace ui {

// The link control: its text drawn underlined (grey unless coloured otherwise), a pointing-hand
// cursor, and a left click that opens the address through the shell's "open". Without SetLink
// a click does nothing. The opener's answer is not looked at.
class LinkCtrl : public Window, public TextControl {
public:
    explicit LinkCtrl(Window* parent = nullptr);
    ~LinkCtrl() override;

    // The address is UTF-8, as the shell takes it; shell must outlive the control.
    void SetLink(std::string address, ports::ProcessLauncher& shell);
    const std::string& Address() const { return m_address; }
    void SetTextColour(ui::Colour colour);
    ui::Colour TextColour() const { return m_colour; }

    void SetWindowText(std::u16string_view text) override;
    std::u16string GetWindowText() const override { return m_text; }

    bool OnReflected(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

protected:
    bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    std::u16string m_text;
    std::string m_address;
    ports::ProcessLauncher* m_shell = nullptr;
    ui::Colour m_colour{0x82, 0x82, 0x82};
    void* m_underlined = nullptr;  // the control's font, underlined
    bool m_pressed = false;
};

}  // namespace ui
