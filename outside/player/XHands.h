#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

// The player's hands on an X display: what a person sees of the windows there, the pointer and
// the keyboard (XTest), and a camera (a screenshot of a window by ffmpeg's x11grab).
namespace player {

struct WindowBox {
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;

    // A point given in a window's own template units, converted by the window's size as
    // dialog units are: separately across and down.
    int AcrossPixels(double units, int templateWidth) const { return x + static_cast<int>(units * width / templateWidth); }
    int DownPixels(double units, int templateHeight) const { return y + static_cast<int>(units * height / templateHeight); }
};

class XHands {
public:
    // The display named in DISPLAY; nullptr when there is none or it does not answer.
    static std::unique_ptr<XHands> Open();
    ~XHands();
    XHands(const XHands&) = delete;
    XHands& operator=(const XHands&) = delete;

    // The viewable top-level windows of that title, bottom of the stack first.
    std::vector<WindowBox> Windows(const std::string& title);
    // Moves the pointer there and clicks the left button.
    void Click(int x, int y);
    // Gives the window the keyboard focus, as a window manager does on a click, and types the
    // text (printable ASCII) key by key; false when the layout lacks a key.
    bool Type(const WindowBox& window, const std::string& text);
    // The same over what the focused field holds: it is selected whole (Ctrl+A) first.
    bool TypeOver(const WindowBox& window, const std::string& text);
    // The same for one key, named by its X keysym (Escape, Return and so on).
    bool Press(const WindowBox& window, unsigned long keysym);
    bool Screenshot(const WindowBox& window, const std::filesystem::path& png);

private:
    XHands(_XDisplay* display, std::string name) : m_display(display), m_name(std::move(name)) {}
    std::optional<WindowBox> Describe(unsigned long window);
    void Focus(const WindowBox& window);
    bool Key(unsigned long keysym);

    _XDisplay* m_display;
    std::string m_name;
};

}  // namespace player
