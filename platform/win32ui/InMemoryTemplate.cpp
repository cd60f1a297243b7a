/*
 * Serialises a DialogTemplate into the run of 16-bit words that Windows takes as an extended
 * dialog template. InMemoryTemplate writes the header, the caption and the font, then one record
 * for each control, asking StyleOf and ClassOf what the control's kind means to Windows. Words
 * collects the output and handles splitting, terminators and padding. The format has no field
 * names or offsets, so the order of the writes is the format: a word added, dropped or moved
 * shifts everything after it.
 */
#include "InMemoryTemplate.h"

#include "Win32.h"

namespace ui {

namespace {

class Words {
public:
    void Word(std::uint16_t value) { m_words.push_back(value); }
    // The low half goes first, as in little-endian memory: 0x00010002 is stored as 0x0002, 0x0001.
    void Double(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    // An empty text still writes its terminating zero, which the reader needs to find the next
    // field.
    void Text(std::u16string_view text) {
        for (char16_t unit : text) Word(static_cast<std::uint16_t>(unit));
        Word(0);
    }
    // An odd count of words means the next one would start two bytes off a DWORD boundary, so one
    // zero is added.
    void AlignToDouble() {
        if (m_words.size() % 2) Word(0);
    }
    std::vector<std::uint16_t> Take() { return std::move(m_words); }

private:
    std::vector<std::uint16_t> m_words;
};

// A predefined class by its atom, or a class by name.
struct ItemClass {
    std::uint16_t atom = 0;
    std::u16string_view name;
};

constexpr std::uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83;

ItemClass ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return {kButton, {}};
    case ControlKind::Edit: return {kEdit, {}};
    case ControlKind::ListBox: return {kListBox, {}};
    case ControlKind::Progress: return {0, u"msctls_progress32"};
    case ControlKind::UpDown: return {0, u"msctls_updown32"};
    case ControlKind::Static:
    case ControlKind::Link: break;
    }
    return {kStatic, {}};
}

// The style bits taken from the item are limited for edits and list boxes to the ones masked in
// here. Only a plain static gets item.style whole; the other kinds ignore it.
DWORD StyleOf(const ControlTemplate& item) {
    DWORD style = WS_CHILD;
    if (item.visible) style |= WS_VISIBLE;
    if (!item.enabled) style |= WS_DISABLED;
    switch (item.kind) {
    case ControlKind::PushButton: return style | BS_PUSHBUTTON | WS_TABSTOP;
    case ControlKind::DefPushButton: return style | BS_DEFPUSHBUTTON | WS_TABSTOP;
    case ControlKind::CheckBox: return style | BS_AUTOCHECKBOX | WS_TABSTOP;
    // No item starts a group, so the dialog's radio buttons are one group.
    case ControlKind::RadioButton: return style | BS_AUTORADIOBUTTON | WS_TABSTOP;
    case ControlKind::Edit:
        return style | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | (item.style & (ES_PASSWORD | ES_READONLY));
    case ControlKind::ListBox:
        return style | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
               WS_TABSTOP | (item.style & (LBS_NOTIFY | LBS_SORT));
    case ControlKind::Progress: return style | PBS_SMOOTH;
    case ControlKind::UpDown: return style;
    case ControlKind::Link: return style | SS_OWNERDRAW;
    case ControlKind::Static: break;
    }
    return style | item.style;
}

}  // namespace

std::vector<std::uint16_t> InMemoryTemplate(const DialogTemplate& dialog) {
    // Centred on the screen unless placed otherwise, as a window manager places a new window.
    DWORD style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS | DS_CENTER;
    DWORD exStyle = 0;
    if (dialog.frame == FrameKind::Captioned) style |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (dialog.appWindow) {
        style |= WS_SYSMENU | WS_MINIMIZEBOX;
        exStyle |= WS_EX_APPWINDOW;
    }
    Words words;
    words.Word(1);       // version
    words.Word(0xFFFF);  // the extended template
    words.Double(0);     // help id
    words.Double(exStyle);
    words.Double(style);
    words.Word(static_cast<std::uint16_t>(dialog.controls.size()));
    // The position is left at 0, 0, since DS_CENTER decides where the dialog appears.
    words.Word(0);
    words.Word(0);
    words.Word(static_cast<std::uint16_t>(dialog.units.width));
    words.Word(static_cast<std::uint16_t>(dialog.units.height));
    words.Word(0);  // no menu
    words.Word(0);  // the dialog class
    // A window without a caption of its own is named after the program.
    words.Text(dialog.caption.empty() ? std::u16string_view(u"KESTROUI") : std::u16string_view(dialog.caption));
    // The font fields are present because the style has DS_SETFONT; without that bit they would be
    // read as the start of the first item.
    words.Word(8);    // points
    words.Word(400);  // weight
    words.Word(0x0100);  // not italic; DEFAULT_CHARSET
    words.Text(u"MS Shell Dlg");
    for (const ControlTemplate& item : dialog.controls) {
        // With the default caption the header takes 15 + 9 + 3 + 13 = 40 words, so the first item
        // needs no padding; a caption one letter longer makes 41, and a zero is added.
        words.AlignToDouble();
        words.Double(0);  // help id
        words.Double(0);  // extended style
        words.Double(StyleOf(item));
        // Negative coordinates survive the cast as two's complement: -1 becomes 0xFFFF, which
        // Windows reads back as a signed short.
        words.Word(static_cast<std::uint16_t>(item.units.x));
        words.Word(static_cast<std::uint16_t>(item.units.y));
        words.Word(static_cast<std::uint16_t>(item.units.width));
        words.Word(static_cast<std::uint16_t>(item.units.height));
        words.Double(static_cast<std::uint32_t>(item.id));
        const ItemClass itemClass = ClassOf(item.kind);
        if (itemClass.atom) {
            // 0xFFFF tells the reader that an atom follows instead of a class name.
            words.Word(0xFFFF);
            words.Word(itemClass.atom);
        } else {
            words.Text(itemClass.name);
        }
        words.Text(item.text);
        words.Word(0);  // no creation data
    }
    return words.Take();
}

}  // namespace ui
