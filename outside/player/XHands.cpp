/*
 * Finds windows on an X display by title and acts on them with synthetic pointer and keyboard
 * input. A caller opens the display once, looks a window up to get its box, and hands that box
 * back for typing, key presses or a screenshot; clicks take root coordinates instead. Input goes
 * out over the one shared connection, is pushed through with XSync and is followed by a short
 * pause, so actions arrive in order. A box is a snapshot: after a window moves or is resized it
 * has to be looked up again.
 */
#include "XHands.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/RealProcesses.h"

namespace player {

namespace {

// A person's pace: the program sees a press and its release as separate moments.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

// Gives an empty string when the property is absent, has another type or does not hold bytes. The
// length 1024 counts 32-bit units, so at most 4096 bytes are read.
std::string Property(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        // A type mismatch still returns Success, so the type is checked here; count is a number of
        // items, which equals bytes only for format 8.
        if (actualType == type && format == 8) value.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return value;
}

}  // namespace

std::unique_ptr<XHands> XHands::Open() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        // No XHands owns the connection yet, so it is closed by hand.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<XHands>(new XHands(display, name));
}

XHands::~XHands() { XCloseDisplay(m_display); }

std::optional<WindowBox> XHands::Describe(unsigned long window) {
    XWindowAttributes attributes{};
    // IsViewable demands that the window and its ancestors are mapped; hidden windows give nullopt
    // and drop out of the search.
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
    WindowBox box;
    box.id = window;
    box.width = attributes.width;
    box.height = attributes.height;
    Window child = 0;
    // The position in the attributes is relative to the parent, while clicks and screenshots need
    // root coordinates, so the window's own corner (0, 0) is translated to the root.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &box.x, &box.y, &child);
    box.title = Property(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                         XInternAtom(m_display, "UTF8_STRING", False));
    // Windows that set only the older WM_NAME are still found by title through this fallback.
    if (box.title.empty()) {
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) && name) box.title = name;
        if (name) XFree(name);
    }
    return box;
}

std::vector<WindowBox> XHands::Windows(const std::string& title) {
    // The round trip makes the server handle requests sent earlier before the window tree is read.
    XSync(m_display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<WindowBox> found;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i)
        if (const auto box = Describe(children[i]); box && box->title == title) found.push_back(*box);
    if (children) XFree(children);
    return found;
}

void XHands::Click(int x, int y) {
    // Screen -1 means the screen the pointer is on already.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
    Pause();
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XSync(m_display, False);
    Pause();
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    XSync(m_display, False);
    Pause();
}

void XHands::Focus(const WindowBox& window) {
    XSetInputFocus(m_display, window.id, RevertToParent, CurrentTime);
    XSync(m_display, False);
    Pause();
}

bool XHands::Key(unsigned long keysym) {
    const KeyCode key = XKeysymToKeycode(m_display, keysym);
    if (key == 0) return false;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // Index 0 is what the key gives without Shift. For 'A' the key gives 'a' there, the two
    // differ, and Shift is held around the press; for 'a' they match and it is not.
    const bool shifted = XkbKeycodeToKeysym(m_display, key, 0, 0) != keysym;
    if (shifted) XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    XSync(m_display, False);
    Pause();
    return true;
}

bool XHands::Type(const WindowBox& window, const std::string& text) {
    Focus(window);
    // Printable ASCII codes equal their X keysyms, so a character serves as its own keysym. On a
    // missing key the characters before it have already been typed.
    for (const char c : text)
        if (!Key(static_cast<unsigned char>(c))) return false;
    return true;
}

bool XHands::TypeOver(const WindowBox& window, const std::string& text) {
    Focus(window);
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    if (control == 0) return false;
    XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    const bool selected = Key(XK_a);
    // Control is released even when the A key could not be sent; otherwise it would stay down for
    // later input.
    XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XSync(m_display, False);
    return selected && Type(window, text);
}

bool XHands::Press(const WindowBox& window, unsigned long keysym) {
    Focus(window);
    return Key(keysym);
}

bool XHands::Screenshot(const WindowBox& window, const std::filesystem::path& png) {
    // Grabs the window's rectangle from the display, so anything lying over the window is in the
    // picture too. A window at 100, 50 on display :0 gives the input ":0+100,50".
    return RunAndWait({"ffmpeg", "-nostdin", "-v", "error", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                       std::to_string(window.width) + "x" + std::to_string(window.height), "-i",
                       m_name + "+" + std::to_string(window.x) + "," + std::to_string(window.y), "-frames:v", "1",
                       "-y", png.string()}) == 0;
}

}  // namespace player
