#pragma once
#include <string>

#include "platform/ports/AccountLabel.h"

namespace app {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The primary screen's size in physical pixels (what the recorder captures).
struct ScreenPixels {
    int width = 0;
    int height = 0;
};

// What the main window's start-up and commands ask of the window itself: the parts that
// draw or place pixels. The dialog implements it; the order of the calls is the logic's.
// User-interface thread only.
class MainWindowView : public ports::AccountLabel {
public:
    // The base class's initialisation: the controls of template 102 bound to their kinds.
    virtual void InitialiseBase() = 0;
    virtual void SetIcons() = 0;
    virtual void SetTitle(const std::u16string& title) = 0;
    virtual ScreenPixels PrimaryScreenPixels() const = 0;
    virtual void CentreOnScreen() = 0;
    // The nine buttons' pictures, each button sized to its picture.
    virtual void LoadButtonBitmaps() = 0;
    // The tooltip control with the nine buttons' texts, delay and colours, activated.
    virtual void CreateToolTips() = 0;
    virtual void SetStatusLine(const std::u16string& text) = 0;
    virtual void SetVersionLabel(const std::u16string& text) = 0;
    virtual void Repaint() = 0;
    virtual void Minimise() = 0;
    // Ends the modal run with the result; any dialog still open above the window is closed
    // first (cancel), so the end is never held up by one.
    virtual void EndDialog(int result) = 0;
};

}  // namespace app
