/*
 * Drives and inspects windows by three routes: posted messages that wait in the target's queue,
 * sent messages that return once handled, and SendInput, which enters through the system's input.
 * PumpUntil runs the calling thread's queue until a condition holds, and RunSoon leaves work to a
 * thread timer that such a loop, or a modal one, fires later. The rest reads facts from window
 * handles or has a window paint into a memory bitmap.
 */
#include "UiProbes.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Win32.h"

namespace ui::probes {

void PostKey(WindowHandle window, unsigned virtualKey) {
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // The low word is the repeat count, the scan code starts at bit 16, and a release also sets
    // bits 30 and 31 (was down, going up). Scan code 0x1C gives 0x001C0001 for the press and
    // 0xC01C0001 for the release.
    PostMessageW(window, WM_KEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageW(window, WM_KEYUP, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

bool InputPress(unsigned virtualKey) {
    struct Button {
        unsigned key;
        DWORD down, up, data;
    };
    const Button buttons[] = {{VK_LBUTTON, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0},
                              {VK_RBUTTON, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0},
                              {VK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0},
                              {VK_XBUTTON1, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1},
                              {VK_XBUTTON2, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2}};
    // Gathered first so that one SendInput call inserts them in a row, with no other input between
    // them.
    std::vector<INPUT> events;
    for (const auto& button : buttons)
        if (button.key == virtualKey) {
            // A hand on the mouse moves it a little before it presses.
            for (DWORD flags : {static_cast<DWORD>(MOUSEEVENTF_MOVE), button.down, button.up}) {
                INPUT event{};
                event.type = INPUT_MOUSE;
                event.mi.dwFlags = flags;
                // Without MOUSEEVENTF_ABSOLUTE this is a relative move, one step to the right.
                event.mi.dx = flags == MOUSEEVENTF_MOVE ? 1 : 0;
                event.mi.mouseData = flags == MOUSEEVENTF_MOVE ? 0 : button.data;
                events.push_back(event);
            }
        }
    // No button matched, so the code is a keyboard key: one event down, one up.
    if (events.empty())
        for (DWORD flags : {DWORD{0}, static_cast<DWORD>(KEYEVENTF_KEYUP)}) {
            INPUT event{};
            event.type = INPUT_KEYBOARD;
            event.ki.wVk = static_cast<WORD>(virtualKey);
            event.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
            event.ki.dwFlags = flags;
            events.push_back(event);
        }
    // Counts as success when the whole sequence was inserted: three events for a button, two for a
    // key.
    return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

void PostClick(WindowHandle window, int x, int y) {
    // x goes in the low word and y in the high one: (10, 20) becomes 0x0014000A.
    const LPARAM point = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window, WM_LBUTTONUP, 0, point);
}

void ClickButton(WindowHandle button) { SendMessageW(button, BM_CLICK, 0, 0); }

void PostButtonClick(WindowHandle button) { PostMessageW(button, BM_CLICK, 0, 0); }

WindowHandle ItemOf(WindowHandle dialog, int id) { return GetDlgItem(dialog, id); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    MSG message{};
    while (!done()) {
        // The condition gets a last look at the deadline. With a time-out of zero no message is
        // dispatched at all.
        if (std::chrono::steady_clock::now() >= end) return done();
        // Sleeps until a message arrives, but 10 ms at most, so that a condition that changes
        // without any message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

namespace {

// Pending work by timer number. A timer without a window belongs to the thread that set it and
// ticks there, so a map per thread needs no lock.
std::map<UINT_PTR, std::function<void()>>& Soon() {
    thread_local std::map<UINT_PTR, std::function<void()>> works;
    return works;
}

void CALLBACK RunSoonTick(HWND, UINT, UINT_PTR id, DWORD) {
    // System timers repeat; killing it at the first tick makes the work run once.
    KillTimer(nullptr, id);
    const auto it = Soon().find(id);
    if (it == Soon().end()) return;
    // Taken out of the map before it runs, because the work may call RunSoon or pump messages
    // itself and so change the map.
    const auto work = std::move(it->second);
    Soon().erase(it);
    work();
}

}  // namespace

void RunSoon(std::function<void()> work, std::chrono::milliseconds after) {
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(after.count()), &RunSoonTick);
    // Storing after SetTimer is early enough: the tick comes through this thread's message loop,
    // which cannot run in between. When no timer could be set, the work is dropped.
    if (id) Soon()[id] = std::move(work);
}

std::intptr_t Send(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

std::u16string ClassOf(WindowHandle window) {
    wchar_t name[128]{};
    const int length = GetClassNameW(window, name, 128);
    return TextOfWide(name, static_cast<std::size_t>(length));
}

std::u16string TitleOf(WindowHandle window) {
    // One more than the length for the terminator that GetWindowTextW writes; the resize then cuts
    // the text to the characters really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return TextOfWide(text.data(), text.size());
}

// Looks at the window's own style bit, so a control in a hidden dialog can still count as visible;
// IsWindowVisible would ask the parents too.
bool IsVisible(WindowHandle window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
bool IsEnabled(WindowHandle window) { return IsWindowEnabled(window) != FALSE; }
bool HasStyle(WindowHandle window, std::uint32_t style) {
    // All the bits asked for must be set, not just one of them.
    return (static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE)) & style) == style;
}
bool HasExtendedStyle(WindowHandle window, std::uint32_t style) {
    return (static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & style) == style;
}
WindowHandle OwnerOf(WindowHandle window) { return GetWindow(window, GW_OWNER); }

ui::Rect PlaceOf(WindowHandle window) {
    RECT place{};
    GetWindowRect(window, &place);
    // GetParent also answers the owner of a popup, so the WS_CHILD test keeps such windows in
    // screen coordinates. The rectangle is mapped as two points, its corners.
    if (const HWND parent = GetParent(window); parent && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

std::vector<std::uint32_t> PaintedPixels(WindowHandle window, const std::vector<std::uint32_t>& canvas) {
    RECT client{};
    GetClientRect(window, &client);
    const ui::Size size{client.right, client.bottom};
    std::vector<std::uint32_t> pixels;
    if (size.width <= 0 || size.height <= 0) return pixels;
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so the first word in memory is the top left
    // pixel and the rows follow in reading order.
    info.bmiHeader = {sizeof info.bmiHeader, size.width, -size.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // A canvas with another pixel count is ignored, and painting starts on the zeroed, black
    // bitmap.
    if (canvas.size() == count) std::copy(canvas.begin(), canvas.end(), static_cast<std::uint32_t*>(bits));
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may batch its drawing; it must be finished before the bits are read directly.
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    pixels.assign(words, words + count);
    // Clears the unused top byte, which would otherwise upset comparisons with 0xRRGGBB values.
    for (auto& pixel : pixels) pixel &= 0xFFFFFF;
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

WindowHandle FindThreadWindow(const std::u16string& title) {
    struct Search {
        std::wstring title;
        HWND found = nullptr;
    } search{WideString(title)};
    // Returning FALSE ends the enumeration at the first match; the result travels through the
    // Search object, which outlives the call.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(data);
            wchar_t text[256]{};
            GetWindowTextW(window, text, 256);
            if (wanted.title != text) return TRUE;
            wanted.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PostClose(WindowHandle window) { PostMessageW(window, WM_CLOSE, 0, 0); }

int ProgressOf(WindowHandle bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }

}  // namespace ui::probes
