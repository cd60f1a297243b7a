#pragma once
#include <QAbstractButton>
#include <QPixmap>

// Which of a bitmap button's pictures is drawn.
enum class BitmapChoice { None, Normal, Pressed, Hover, Disabled };

struct BitmapButtonState {
    bool selected = false;   // held down
    bool disabled = false;
    bool hover = false;      // the hover flag
    bool hasPressed = false;
    bool hasDisabled = false;
    bool hasHover = false;
    bool hasNormal = false;
};

// Pressed wins, then disabled, then hover over normal; a missing picture falls through.
BitmapChoice ChooseBitmap(const BitmapButtonState& state);

// A push button drawn entirely from pictures, with its own picture while the mouse is over
// it. It changes nothing of the button's behaviour: clicks are ordinary commands.
class CRozBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CRozBitmapButton(QWidget* parent = nullptr);

    // Resource numbers in the order normal, pressed, hover, disabled; 0 leaves one empty.
    bool LoadBitmaps(int normal, int pressed = 0, int hover = 0, int disabled = 0);
    // Sizes the button to its normal picture.
    void SizeToContent();

    BitmapChoice CurrentChoice() const;
    const QPixmap& CurrentPicture() const;
    bool HoverFlag() const { return m_hover; }
    // How often leave tracking was asked for: once per entry of the mouse.
    int LeaveTrackingRequests() const { return m_leaveTrackingRequests; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
    QPixmap m_hoverPicture;
    QPixmap m_disabled;
    bool m_hover = false;
    int m_leaveTrackingRequests = 0;
};
