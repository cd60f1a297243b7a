#pragma once
#include <QColor>
#include <QWidget>

#include "Convert.h"
#include "TextControl.h"
#include "platform/ports/ProcessLauncher.h"

namespace ui {

// The link control: its text drawn underlined (plain text, grey unless coloured otherwise),
// a pointing-hand cursor, and a left click that opens the address through the shell's "open".
// Without SetLink a click does nothing. The opener's answer is not looked at, as the
// Windows link control does not look at the shell's.
class LinkCtrl : public QWidget, public TextControl {
    Q_OBJECT
public:
    explicit LinkCtrl(QWidget* parent = nullptr);

    // shell must outlive the control.
    // The address is UTF-8, as the shell takes it.
    void SetLink(std::string address, ports::ProcessLauncher& shell);
    const std::string& Address() const { return m_address; }
    void SetTextColour(ui::Colour colour);
    const QColor& TextColour() const { return m_colour; }

    void SetWindowText(std::u16string_view text) override;
    std::u16string GetWindowText() const override { return FromQt(m_text); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    std::string m_address;
    ports::ProcessLauncher* m_shell = nullptr;
    QColor m_colour{0x82, 0x82, 0x82};
    bool m_pressed = false;
};

}  // namespace ui
