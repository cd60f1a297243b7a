/*
 * Starts a private Xvfb server, plays the user at it through XTest, and reads back which keys
 * reached a window. The VirtualDisplay constructor puts the server's number into DISPLAY, which
 * OpenDisplay and so FocusedWindow connect through, so it has to come first and outlive them.
 * Input methods end with XSync, so the server has processed the events when they return. Methods
 * that change the layout replace the connection, because Xlib keeps a copy of the layout for each
 * one.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

Display* OpenDisplay() {
    // Up to 100 tries with 20 ms between them: about two seconds of waiting before giving up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    // The child inherits the pipe's write end under this same number. Given -displayfd, Xvfb picks
    // a free display itself and writes its number there, followed by a newline, once it is ready.
    std::string fd = std::to_string(pipe[1]);
    std::string geometry = screen;
    char xvfb[] = "/usr/bin/Xvfb", displayfd[] = "-displayfd", screenOption[] = "-screen", zero[] = "0",
         nolisten[] = "-nolisten", tcp[] = "tcp", noreset[] = "-noreset";
    // No reset when the last client leaves, which would also undo layout changes.
    char* argv[] = {xvfb, displayfd, fd.data(), screenOption, zero, geometry.data(), nolisten, tcp, noreset, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = ::posix_spawn(&m_server, xvfb, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // Our copy of the write end is closed by now, so a server that dies without answering ends
    // this read instead of blocking it. An answer of "99" and a newline makes DISPLAY ":99".
    std::string number;
    for (char c; spawned && ::read(pipe[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(pipe[0]);
    // The process number is unspecified after a failed spawn, and the destructor relies on 0
    // meaning no server.
    if (!spawned) m_server = 0;
    if (number.empty()) return;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    m_input = OpenDisplay();
}

VirtualDisplay::~VirtualDisplay() {
    if (m_input) XCloseDisplay(m_input);
    ::unsetenv("DISPLAY");
    // kill with 0 would signal this process's whole group. The wait after the signal reaps the
    // server, so no zombie stays behind.
    if (m_server <= 0) return;
    ::kill(m_server, SIGTERM);
    ::waitpid(m_server, nullptr, 0);
}

bool VirtualDisplay::PressKey(unsigned long keysym, std::chrono::milliseconds held) {
    if (!m_input) return false;
    const auto keycode = XKeysymToKeycode(m_input, keysym);
    if (keycode == 0) return false;
    XTestFakeKeyEvent(m_input, keycode, True, CurrentTime);
    // Sends the press out before the sleep. Left in Xlib's buffer, it could reach the server
    // together with the release, and the key would not be held at all.
    XSync(m_input, False);
    std::this_thread::sleep_for(held);
    XTestFakeKeyEvent(m_input, keycode, False, CurrentTime);
    XSync(m_input, False);
    return true;
}

bool VirtualDisplay::PressKeycode(unsigned keycode) {
    if (!m_input) return false;
    XTestFakeKeyEvent(m_input, keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_input, keycode, False, CurrentTime);
    XSync(m_input, False);
    return true;
}

bool VirtualDisplay::MapKey(unsigned keycode, const std::vector<unsigned long>& keysyms) {
    if (!m_input || keysyms.empty()) return false;
    // A copy, because XChangeKeyboardMapping takes a pointer to non-const keysyms.
    std::vector<KeySym> levels(keysyms.begin(), keysyms.end());
    XChangeKeyboardMapping(m_input, static_cast<int>(keycode), static_cast<int>(levels.size()), levels.data(), 1);
    XSync(m_input, False);
    Display* old = m_input;
    // The old connection may still translate keys by the former layout. If no new one can be
    // opened, m_input is null and later calls return false.
    m_input = OpenDisplay();
    XCloseDisplay(old);
    return m_input != nullptr;
}

bool VirtualDisplay::PressButton(unsigned button) {
    if (!m_input) return false;
    XTestFakeButtonEvent(m_input, button, True, CurrentTime);
    XTestFakeButtonEvent(m_input, button, False, CurrentTime);
    XSync(m_input, False);
    return true;
}

bool VirtualDisplay::AddKeysToLayout(const std::vector<unsigned long>& keysyms) {
    if (!m_input) return false;
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(m_input, &first, &last);
    // A flat table with perKey entries for each keycode. With first 8 and perKey 7, level 1 of
    // keycode 10 is at (10 - 8) * 7 + 1 = 15.
    KeySym* map = XGetKeyboardMapping(m_input, static_cast<KeyCode>(first), last - first + 1, &perKey);
    auto isFree = [&](int keycode) {
        for (int level = 0; level < perKey; ++level)
            if (map[(keycode - first) * perKey + level] != 0) return false;
        return true;
    };
    // Only moves forward, across all keysyms: the table is a snapshot from before the changes, so
    // looking again from the start would find a keycode already given away.
    int spare = first;
    bool done = true;
    for (const auto keysym : keysyms) {
        if (XKeysymToKeycode(m_input, keysym) != 0) continue;
        while (spare <= last && !isFree(spare)) ++spare;
        // Out of spare keycodes: the keysyms placed so far stay in the layout, and the result is
        // false.
        if (spare > last) {
            done = false;
            break;
        }
        KeySym one = keysym;
        XChangeKeyboardMapping(m_input, spare++, 1, &one, 1);
        XSync(m_input, False);
    }
    XFree(map);
    // A fresh connection for a fresh copy of the layout.
    Display* old = m_input;
    m_input = OpenDisplay();
    XCloseDisplay(old);
    return done && m_input;
}

unsigned long VirtualDisplay::WindowTitled(const std::string& title) {
    if (!m_input) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_input, DefaultRootWindow(m_input), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // The server lists children from the bottom of the stack up, so of several windows with the
    // same title the lowest one is found.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        char* name = nullptr;
        // The name is fetched only for viewable windows and may be absent, hence the null test
        // before the comparison. It is freed below whether it matched or not.
        if (XGetWindowAttributes(m_input, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(m_input, children[i], &name) && name && title == name)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

bool VirtualDisplay::HasWindowTitled(const std::string& title) { return WindowTitled(title) != 0; }

bool VirtualDisplay::ClickNearBottomRight(const std::string& title, int fromRight, int fromBottom) {
    const Window window = WindowTitled(title);
    XWindowAttributes attributes{};
    if (!window || !XGetWindowAttributes(m_input, window, &attributes)) return false;
    // A top-level window's position is relative to the root, so these are screen coordinates: at x
    // 10 and 200 wide, a distance of 15 from the right gives 195. Screen -1 means the one the
    // pointer is on.
    XTestFakeMotionEvent(m_input, -1, attributes.x + attributes.width - fromRight,
                         attributes.y + attributes.height - fromBottom, CurrentTime);
    XSync(m_input, False);
    return PressButton(1);
}

FocusedWindow::FocusedWindow() : m_display(OpenDisplay()) {
    if (!m_display) return;
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
    // Selected before the window is mapped; otherwise the MapNotify awaited below would not be
    // delivered.
    XSelectInput(m_display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(m_display, window);
    // Focus may only go to a viewable window; setting it earlier is an X error, which by default
    // ends the process.
    for (XEvent event; XNextEvent(m_display, &event) == 0 && event.type != MapNotify;) {
    }
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

FocusedWindow::~FocusedWindow() {
    if (m_display) XCloseDisplay(m_display);
}

int FocusedWindow::PressesOf(unsigned long keysym) {
    if (!m_display) return 0;
    // Brings in the events the server has already sent, so the loop below sees presses made before
    // this call.
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Keycodes are kept from call to call, so each query counts from the window's creation,
        // and asking for one keysym does not lose the presses of another.
        if (event.type == KeyPress) m_pressed.push_back(event.xkey.keycode);
    }
    const auto keycode = XKeysymToKeycode(m_display, keysym);
    int count = 0;
    for (const auto one : m_pressed) count += one == keycode;
    return count;
}
