#pragma once
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace qtui {

// Dialog units of "MS Shell Dlg" 8 at fixed base units, whatever font renders the text.
QRect PixelsOfDialogUnits(const QRect& units);
QSize PixelsOfDialogUnits(const QSize& units);

enum class ControlKind { PushButton, DefPushButton, Static, Edit, CheckBox, RadioButton, ListBox, Progress };

// Label styles the transparent label reads (the replaced system's static-control bits).
constexpr std::uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_SIMPLE = 0xB, SS_LEFTNOWORDWRAP = 0xC,
                        SS_NOPREFIX = 0x80, SS_CENTERIMAGE = 0x200, SS_ENDELLIPSIS = 0x4000,
                        SS_PATHELLIPSIS = 0x8000, SS_WORDELLIPSIS = 0xC000;

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    QString text;
    QRect units;          // position and size in dialog units
    bool visible = true;
    bool enabled = true;
    std::uint32_t style = 0;  // kind-specific bits, e.g. the label styles above
};

enum class FrameKind {
    Captioned,  // standard dialog with a caption bar
    Popup,      // pop-up without caption or border
};

struct DialogTemplate {
    int id = 0;
    QSize units;  // client size in dialog units
    FrameKind frame = FrameKind::Popup;
    QString caption;
    std::vector<ControlTemplate> controls;
};

}  // namespace qtui
