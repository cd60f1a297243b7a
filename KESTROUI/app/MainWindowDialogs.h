#pragma once
#include <functional>

namespace app {

// The dialogs the main window opens, each run modally; the result is the dialog's end
// (IDOK, IDCANCEL, ...). The composition root wires one line each.
struct MainWindowDialogs {
    std::function<int()> settings;
    std::function<int()> connectDevice;
    std::function<int()> clipLibrary;
    // The wait for clips still being made, with the count of countdown ticks left.
    std::function<int(int pendingClips)> progress;
    std::function<int()> about;
    std::function<int()> login;
    std::function<int()> guide;
};

}  // namespace app
