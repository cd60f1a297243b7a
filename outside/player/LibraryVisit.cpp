#include "LibraryVisit.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/RealProcesses.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace player {

namespace {

// Where things are on the program's windows, as a player who has seen them knows: a window's
// size in template units, and each button's top-left corner in those units plus a point inside
// its picture, in pixels.
struct Shape {
    int width, height;
};
constexpr Shape kMainWindow{243, 167}, kLibrary{391, 233}, kLogin{243, 167}, kGuide{392, 234};
struct Spot {
    double across, down;
    int pixelsAcross = 0, pixelsDown = 0;
};
constexpr Spot kLibraryButton{165, 113, 26, 27};
constexpr Spot kFirstClip{6, 51, 30, 9};
constexpr Spot kUploadButton{115, 202, 24, 12};
constexpr Spot kCloseButton{359, 7, 12, 12};
constexpr Spot kUserName{138, 51.5}, kPassword{138, 70.5};
constexpr Spot kLoginButton{42, 121, 120, 22};

const std::string kMainTitle = "Vomicam", kDialogTitle = "KESTROUI";

void ClickAt(XHands& hands, const WindowBox& window, Shape shape, Spot spot) {
    hands.Click(window.AcrossPixels(spot.across, shape.width) + spot.pixelsAcross,
                window.DownPixels(spot.down, shape.height) + spot.pixelsDown);
}

// A dialog unit across and one down are different lengths, both set by the font; the main
// window, of a known shape, tells how many pixels each is on this screen.
struct Scale {
    double across = 1, down = 1;
};

bool Looks(const WindowBox& window, Shape shape, Scale scale) {
    return std::abs(window.width - shape.width * scale.across) <= 3 && std::abs(window.height - shape.height * scale.down) <= 3;
}

// A dialog of that shape that was not on screen before.
std::optional<WindowBox> NewDialog(XHands& hands, const std::set<unsigned long>& before, Shape shape, Scale scale) {
    for (const auto& window : hands.Windows(kDialogTitle))
        if (!before.count(window.id) && Looks(window, shape, scale)) return window;
    return std::nullopt;
}

std::set<unsigned long> DialogsOnScreen(XHands& hands) {
    std::set<unsigned long> ids;
    for (const auto& window : hands.Windows(kDialogTitle)) ids.insert(window.id);
    return ids;
}

bool Gone(XHands& hands, const WindowBox& window) {
    for (const auto& shown : hands.Windows(window.title))
        if (shown.id == window.id) return false;
    return true;
}

// The clips the library lists, in its order: the save folder's videos, without the recorder's
// and the cutter's unfinished ones, sorted without regard to case.
std::vector<std::string> ListedClips(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".mp4" && name.find("-tmp") == std::string::npos &&
            name.find("-xbo") == std::string::npos)
            names.push_back(name);
    }
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return lower(a) < lower(b); });
    return names;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

UploadReport UploadOneClip(XHands& hands, const LibraryOptions& options, std::ostream& log) {
    UploadReport report;
    const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(options.patience);
    const auto fail = [&](const std::string& why) {
        report.failure = why;
        log << "player: " << why << "\n";
        return report;
    };
    const auto shoot = [&](const WindowBox& window, const std::string& name) {
        const fs::path png = options.screenshots / name;
        if (hands.Screenshot(window, png)) report.screenshots.push_back(png);
        else log << "player: no screenshot " << name << "\n";
    };

    std::optional<WindowBox> main;
    if (!WaitUntil(
            [&] {
                const auto windows = hands.Windows(kMainTitle);
                if (!windows.empty()) main = windows.back();
                return main.has_value();
            },
            patience))
        return fail("the main window is not on the screen");
    const Scale scale{static_cast<double>(main->width) / kMainWindow.width,
                      static_cast<double>(main->height) / kMainWindow.height};
    const auto clips = ListedClips(options.saveFolder);
    if (clips.empty()) return fail("the save folder holds no clip to upload");
    report.clip = clips.front();
    const fs::path clip = options.saveFolder / report.clip;
    const fs::path picture = fs::path(clip).replace_extension(".JPG");
    const fs::path frames = fs::path(clip).replace_extension();

    // A fresh installation greets with its guide just after the main window appears; it holds
    // the main window until it is gone. Nothing else opens before the player acts.
    std::this_thread::sleep_for(1s);
    for (const auto& window : hands.Windows(kDialogTitle))
        if (Looks(window, kGuide, scale)) {
            log << "player: closing the guide\n";
            hands.Press(window, XK_Escape);
            if (!WaitUntil([&] { return Gone(hands, window); }, 10s)) return fail("the guide did not close on Esc");
        }
    auto before = DialogsOnScreen(hands);
    ClickAt(hands, *main, kMainWindow, kLibraryButton);
    std::optional<WindowBox> library;
    if (!WaitUntil([&] { return (library = NewDialog(hands, before, kLibrary, scale)).has_value(); }, 10s))
        return fail("the library did not open from the main window's upload button");
    log << "player: the library is open\n";

    // The list fills a moment after the library opens; the frame folder appears once the
    // program has taken the selection.
    if (!WaitUntil(
            [&] {
                ClickAt(hands, *library, kLibrary, kFirstClip);
                return WaitUntil([&] { return fs::exists(frames); }, 1s);
            },
            10s))
        return fail("selecting " + report.clip + " in the list made no frame folder");
    log << "player: selected " << report.clip << "\n";
    report.clipBytes = Read(clip);
    report.pictureBytes = Read(picture);
    WaitUntil([&] { return fs::exists(frames / "3.JPG"); }, 10s);
    std::this_thread::sleep_for(1s);
    shoot(*library, "library.png");

    before = DialogsOnScreen(hands);
    auto pressed = std::chrono::steady_clock::now();
    ClickAt(hands, *library, kLibrary, kUploadButton);
    std::optional<WindowBox> login;
    const bool loginShown =
        WaitUntil([&] { return (login = NewDialog(hands, before, kLogin, scale)).has_value() || !fs::exists(clip); }, 5s) &&
        login;
    if (loginShown) {
        report.askedToLogIn = true;
        log << "player: the program asks for a login\n";
        ClickAt(hands, *login, kLogin, kUserName);
        // Over whatever the field holds: a remembered name is shown there.
        if (!hands.TypeOver(*login, options.user)) return fail("the keyboard cannot type the user name");
        ClickAt(hands, *login, kLogin, kPassword);
        if (!hands.TypeOver(*login, options.password)) return fail("the keyboard cannot type the password");
        shoot(*login, "login.png");
        ClickAt(hands, *login, kLogin, kLoginButton);
        if (!WaitUntil([&] { return Gone(hands, *login); }, patience)) return fail("the login dialog stayed open");
        log << "player: logged in; pressing upload again\n";
        pressed = std::chrono::steady_clock::now();
        ClickAt(hands, *library, kLibrary, kUploadButton);
    }
    // A registered upload takes the clip, its picture and its frames out of the save folder.
    if (!WaitUntil([&] { return !fs::exists(clip) && !fs::exists(picture) && !fs::exists(frames); }, patience)) {
        shoot(*library, "library-upload-failed.png");
        return fail("the clip is still in the save folder: the upload did not go through");
    }
    report.uploadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    log << "player: uploaded " << report.clip << "\n";
    std::this_thread::sleep_for(1s);
    shoot(*library, "library-uploaded.png");

    ClickAt(hands, *library, kLibrary, kCloseButton);
    if (!WaitUntil([&] { return Gone(hands, *library); }, 10s)) return fail("the library did not close");
    std::this_thread::sleep_for(500ms);
    shoot(*main, "main.png");
    return report;
}

std::string Summary(const UploadReport& report) {
    std::ostringstream out;
    if (!report.clip.empty()) {
        out << "Upload: " << report.clip << " (" << report.clipBytes.size() << " bytes) and its picture ("
            << report.pictureBytes.size() << " bytes)";
        if (report.askedToLogIn) out << ", after the login the program asked for";
        out << "\n";
    }
    if (report.uploadSeconds)
        out << "Uploaded and registered in " << std::fixed << std::setprecision(2) << *report.uploadSeconds
            << " s; the program took the clip, its picture and its frames out of the save folder\n";
    if (!report.screenshots.empty()) {
        out << "Screenshots:";
        for (const auto& png : report.screenshots) out << " " << png.filename().string();
        out << "\n";
    }
    if (!report.failure.empty()) out << "Failed: " << report.failure << "\n";
    return out.str();
}

}  // namespace player
