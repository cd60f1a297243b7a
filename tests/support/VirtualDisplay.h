#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

// An Xvfb server of our own, named in DISPLAY while it lives, and a user at it (XTest).
class VirtualDisplay {
public:
    // The screen's size, "<width>x<height>x<depth>".
    explicit VirtualDisplay(const std::string& screen = "320x240x24");
    ~VirtualDisplay();
    bool Running() const { return m_input != nullptr; }

    // Presses and releases a key as a user would, holding it down for a while if asked (long
    // enough, the server repeats it); false when the layout has no such key.
    bool PressKey(unsigned long keysym, std::chrono::milliseconds held = {});
    // Presses and releases the key at that X keycode, whatever it types.
    bool PressKeycode(unsigned keycode);
    bool PressButton(unsigned button);
    // Makes the key at that X keycode type these keysyms (its levels), as another layout does.
    bool MapKey(unsigned keycode, const std::vector<unsigned long>& keysyms);
    // Gives each keysym the layout lacks a spare keycode, as a keyboard with those keys has.
    bool AddKeysToLayout(const std::vector<unsigned long>& keysyms);
    // Whether a top-level window of that title is on screen.
    bool HasWindowTitled(const std::string& title);
    // Clicks the left button at this distance from the bottom-right corner of the top-level
    // window of that title; false when no such window is on screen.
    bool ClickNearBottomRight(const std::string& title, int fromRight, int fromBottom);

private:
    // The on-screen top-level window of that title, 0 when there is none.
    unsigned long WindowTitled(const std::string& title);

    pid_t m_server = 0;
    _XDisplay* m_input = nullptr;
};

// A focused top-level window of another program, counting the key presses it receives.
class FocusedWindow {
public:
    FocusedWindow();
    ~FocusedWindow();
    // Presses of this keysym that reached the window so far.
    int PressesOf(unsigned long keysym);

private:
    _XDisplay* m_display = nullptr;
    std::vector<unsigned> m_pressed;
};

// A display connection, retried: a server refuses a connection now and then.
_XDisplay* OpenDisplay();
