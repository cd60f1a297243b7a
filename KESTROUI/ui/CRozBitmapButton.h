#pragma once
#include "platform/ui/DrawnControls.h"

// Which of a bitmap button's pictures is drawn.
enum class BitmapChoice { None, Normal, Pressed, Hover, Disabled };

struct BitmapButtonState {
    bool selected = false;  // held down
    bool disabled = false;
    bool hover = false;  // the hover flag
    bool hasPressed = false;
    bool hasDisabled = false;
    bool hasHover = false;
    bool hasNormal = false;
};

// Pressed wins, then disabled, then hover over normal; a missing picture falls through.
BitmapChoice ChooseBitmap(const BitmapButtonState& state);

// A push button drawn entirely from pictures, with its own picture while the mouse is over
// it. It changes nothing of the button's behaviour: clicks are ordinary commands.
class CRozBitmapButton : public ui::DrawnButton {
public:
    using ui::DrawnButton::DrawnButton;

    // Resource numbers in the order normal, pressed, hover, disabled; 0 leaves one empty.
    bool LoadBitmaps(int normal, int pressed = 0, int hover = 0, int disabled = 0);
    // Sizes the button to its normal picture.
    void SizeToContent();

    BitmapChoice CurrentChoice() const;
    // The resource number of the picture drawn now; 0 for none.
    int CurrentBitmap() const;
    bool HoverFlag() const { return m_hover; }
    // How often leave tracking was asked for: once per entry of the mouse.
    int LeaveTrackingRequests() const { return m_leaveTrackingRequests; }

protected:
    void OnPaint(ui::Painter& painter) override;
    void OnMouseMove() override;
    void OnMouseLeave() override;

private:
    // Each a picture that exists, or 0.
    int m_normal = 0;
    int m_pressed = 0;
    int m_hoverPicture = 0;
    int m_disabled = 0;
    bool m_hover = false;
    int m_leaveTrackingRequests = 0;
};
