#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Geometry.h"

// A dialog as its template describes it, in dialog units, for every backend of the layer.
namespace ui {

// Dialog units of "MS Shell Dlg" 8 at fixed base units, whatever font renders the text.
Rect PixelsOfDialogUnits(const Rect& units);
Size PixelsOfDialogUnits(const Size& units);

// Static: a plain-text label; Edit: a one-line field; ListBox: a list of texts; Progress: a
// progress bar, range 0 to 100; UpDown: an up-down control; Link: a link.
enum class ControlKind {
    PushButton,
    DefPushButton,
    Static,
    Edit,
    CheckBox,
    RadioButton,
    ListBox,
    Progress,
    UpDown,
    Link
};

// Label styles the transparent label reads (Windows' static-control bits).
constexpr std::uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_SIMPLE = 0xB, SS_LEFTNOWORDWRAP = 0xC,
                        SS_NOPREFIX = 0x80, SS_CENTERIMAGE = 0x200, SS_ENDELLIPSIS = 0x4000, SS_PATHELLIPSIS = 0x8000,
                        SS_WORDELLIPSIS = 0xC000;

// Edit styles honoured: a masked field, a field the user cannot change (it still takes the
// focus and its text can be set by code). A disabled field is a template item with enabled false.
constexpr std::uint32_t ES_PASSWORD = 0x20, ES_READONLY = 0x800;

// List box styles honoured: LBS_NOTIFY sends the selection-change command, LBS_SORT sorts.
constexpr std::uint32_t LBS_NOTIFY = 0x1, LBS_SORT = 0x2;

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::u16string text;
    Rect units;  // position and size in dialog units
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
    Size units;  // client size in dialog units
    FrameKind frame = FrameKind::Popup;
    std::u16string caption;
    std::vector<ControlTemplate> controls;
    // The program's main window: a top-level window with its own taskbar entry (title and
    // icon) that can be minimised. Other dialogs have no taskbar entry once they have an owner.
    bool appWindow = false;
};

}  // namespace ui
