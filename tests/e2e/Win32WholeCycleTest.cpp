// The whole cycle on Windows, under wine: Vomicam installed by its installer, played as a
// player plays, with its real peers: KestroSr.exe and ffmpeg.exe from the installation, the
// game's stand-in, the service stand-in and the object store of the Linux side on loopback.
// The marks are the start hotkey pressed through the system's input; the clips' frame band
// tells which moment each shows (wine's null display driver has no screen to grab, so the
// recorder draws its synthetic picture). The library is worked through its windows' controls,
// as clicks and typing reach them. The timers run twenty times faster; the recording and the
// marks keep the real clock.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#include "FrameBand.h"
#include "KESTROUI/app/CKESTROUIDlg.h"
#include "KESTROUI/library/CUpdateWebDlg.h"
#include "KESTROUI/service/CLogIn.h"
#include "KESTROUI/service/Md5.h"
#include "PlayReport.h"
#include "platform/processes/JobOutputCheck.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"
#include "platform/ui/UiProbes.h"
#include "platform/win32/PipedChild.h"
#include "platform/win32/ProcessProbes.h"
#include "platform/win32/Win32Desktop.h"
#include "protocol/RecorderMessages.h"
#include "tests/support/Fetch.h"
#include "tests/support/Loopback.h"
#include "tests/support/Mp4Samples.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform_win32::probes::ProgramsRunningFrom;
using platform_win32::probes::StartedProgram;

namespace {

constexpr std::uint32_t WM_CLOSE = 0x0010, WM_SETTEXT = 0x000C;
constexpr unsigned VK_ESCAPE = 0x1B;
// The marks are due 28, 31 and 34 s after the recording is seen, and the game ends at 40 s. A clip
// starts 26 s before its mark, so the first mark leaves about 2 s of recording in hand.
constexpr int kMarks = 3, kFirstMarkAt = 28, kMarkSpacing = 3, kGameEndsAt = 40;
// FrameNumberOf scales each image to this size, so one gray frame is 640 x 360 = 230400 bytes,
// even for the pictures, which are 640 x 408.
constexpr int kFrameWidth = 640, kFrameHeight = 360;

// Whole seconds, cut and not rounded. The wall clock serves for the moments in the report, while
// waits and durations use the steady clock, which a clock adjustment does not move.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Just after a wall-clock second begins, at or after the moment: the press has the whole second
// to reach the program, so the second a mark is stored in is the second it was pressed in.
void SleepUntilStartOfSecond(std::chrono::steady_clock::time_point moment) {
    std::this_thread::sleep_until(moment);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Woken at 12.30 s, the fraction is 0.30 and the sleep 1 - 0.30 + 0.02 = 0.72 s, so it ends at
    // 13.02 s. The 20 ms put the end inside the new second and not on its edge.
    std::this_thread::sleep_for(1s - (now - std::chrono::duration_cast<std::chrono::seconds>(now)) + 20ms);
}

// The timeout is not a hard limit: the condition runs first and may wait itself, as in the preview
// step, where each round can take a second.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Binary mode keeps line ends and control bytes as they are, which the comparisons with served
// files need. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ui::WindowHandle HandleOf(ports::WindowId window) {
    return reinterpret_cast<ui::WindowHandle>(static_cast<std::uintptr_t>(window));
}

// A set lets the caller find the recording as the path that was not there before, and it hands out
// the clips in path order.
std::set<fs::path> Videos(const fs::path& folder) {
    std::set<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".mp4") found.insert(entry.path());
    return found;
}

class Win32WholeCycle : public testing::Test {
protected:
    void SetUp() override {
        // The installation comes first because the profile written below lies in the folder it
        // makes. A failed ASSERT here ends SetUp, and the test body is then not run.
        ASSERT_EQ(Run(BuildDir() / "VomicamSetup.exe", u"/S /D=" + folder.u16string()), std::optional<std::uint32_t>(0));
        Configure(u"Service", u"Host", host);
        Configure(u"Http", u"ConnectTimeoutMs", "2000");
        Configure(u"Http", u"IdleTimeoutMs", "5000");
        // The store has to exist before its endpoint can be asked for and written to the profile.
        store = std::make_unique<ObjectStoreService>(folder / "vomicam.ini");
        Configure(u"Storage", u"Endpoint", store->EndpointHost());
        service = std::make_unique<StandInService>(
            host, folder / "vomicam.ini", std::vector<StandInService::User>{{"player", UpperMd5("vomicam"), "召唤师"}});
        // At 0.05 a timer of 60 s fires after 3 s.
        SetVariable("VOMICAM_TIMER_SCALE", "0.05");
        // Every file the program names is relative to its folder: it starts there, as its
        // shortcut starts it.
        fs::current_path(folder);
    }
    // What a failed case left running goes, so that nothing holds the next case's files.
    void TearDown() override {
        // Windows does not remove a folder that is a process's current one, so the test steps out
        // of the installation first.
        fs::current_path(installation.Root());
        for (const auto& left : platform_win32::probes::ProgramsRunningFrom(folder)) platform_win32::probes::End(left.id);
    }

    // Callers compare the result with an optional 0, so an empty result fails the check just as a
    // non-zero exit code does.
    static std::optional<std::uint32_t> Run(const fs::path& program, const std::u16string& arguments) {
        StartedProgram started(program, arguments);
        return started.WaitForExit(180s);
    }
    // A failed ASSERT returns from this helper only and SetUp goes on, but the recorded fatal
    // failure still keeps the test body from running.
    void Configure(const char16_t* section, const char16_t* key, const std::string& value) {
        ASSERT_TRUE(profile::WritePrivateProfileStringW(section, key, text::FromUtf8(value), folder / "vomicam.ini"));
    }
    std::optional<ports::WindowId> MainWindow() {
        std::optional<ports::WindowId> window;
        WaitUntil(
            [&] {
                window = desktop.FindInstallationWindow(u"#32770", u"Vomicam");
                // A window can be found before its program handles messages. Message 0 is WM_NULL,
                // which asks for nothing, so an answer shows only that the message loop is
                // running.
                return window && desktop.SendMessageTimeout(*window, 0, 0, 0, 5s).has_value();
            },
            120s);
        return window;
    }
    // The newest of the program's dialogs that holds control id.
    std::optional<ports::WindowId> DialogWith(int id) {
        // The dialogs share class and title, so a control id is what tells the library from the
        // login. A hidden dialog counts as absent, which lets callers wait for one to close.
        const auto dialog = desktop.FindWindow(u"#32770", u"KESTROUI");
        if (!dialog || !ui::probes::IsVisible(HandleOf(*dialog)) || !ui::probes::ItemOf(HandleOf(*dialog), id))
            return std::nullopt;
        return dialog;
    }
    void Click(ports::WindowId dialog, int id) {
        // The click is posted and not sent: a button that opens a modal dialog would hold a sent
        // message until that dialog closed, and the test has to work the dialog meanwhile.
        ui::probes::PostButtonClick(ui::probes::ItemOf(HandleOf(dialog), id));
    }
    void Type(ports::WindowId dialog, int id, const std::u16string& text) {
        // The text is sent and not posted: the system carries the string of WM_SETTEXT into the
        // other process during the call, and the pointer has to stay valid until then.
        ui::probes::Send(ui::probes::ItemOf(HandleOf(dialog), id), WM_SETTEXT, 0,
                         reinterpret_cast<std::intptr_t>(text.c_str()));
    }

    // The number in the band of a video's or picture's first frame, read through the installed
    // ffmpeg.exe.
    std::optional<long> FrameNumberOf(const fs::path& file) {
        // The callbacks write to pixels and ended by reference. Both are declared before child, so
        // they outlive it on each way out of the function.
        std::string pixels;
        std::promise<std::uint32_t> ended;
        auto child = platform_win32::PipedChild::Start(
            {text::ToUtf8((folder / "ffmpeg.exe").u16string()), "-nostdin", "-v", "error", "-i", text::ToUtf8(file.u16string()),
             "-frames:v", "1", "-vf", "scale=" + std::to_string(kFrameWidth) + ":" + std::to_string(kFrameHeight),
             "-f", "rawvideo", "-pix_fmt", "gray", "-"},
            {[&](std::string_view bytes) { pixels.append(bytes); }, [&](std::uint32_t code) { ended.set_value(code); }});
        if (!child) return std::nullopt;
        auto result = ended.get_future();
        // A child that does not end within 60 s and one that ends with an error both give no
        // number. The pixels are read only after the exit code has arrived.
        if (result.wait_for(60s) != std::future_status::ready || result.get() != 0) return std::nullopt;
        return frameband::Read(pixels, kFrameWidth, kFrameHeight);
    }

    // Declared first, so it is built before saveFolder asks it for the system drive, and it is
    // destroyed after the other members.
    TempInstallation installation{TempInstallation::CurrentFolder::Enter};
    // The space and the Chinese characters put quoting and text conversion to work wherever this
    // path is passed on, to the installer and to ffmpeg as well.
    fs::path folder = NewTestFolder("cycle-") / u8"Vomicam 游戏";
    fs::path saveFolder = installation.SystemDrive() / "kestroTemp";
    std::string host = LoopbackAddressForCurrentTest();
    std::unique_ptr<ObjectStoreService> store;
    std::unique_ptr<StandInService> service;
    platform_win32::Win32Desktop desktop;
};

TEST_F(Win32WholeCycle, InstalledMarksByTheHotkeyBecomeClipsOfTheirMomentsAndAnUploadedClipIsRegisteredAndServed) {
    const auto cycleStarted = std::chrono::steady_clock::now();
    // The help viewer and a folder's window are titled "Vomicam" too, and were there first.
    int strangersReceived = 0;
    // Both strangers share one counter, which is read only after the program has ended, so
    // messages sent during its shutdown count too.
    const auto stranger = [&](std::uint32_t, std::uint64_t, std::uint64_t) { return std::int64_t{++strangersReceived}; };
    ASSERT_TRUE(desktop.RegisterWindow(u"HH Parent", u"Vomicam", stranger));
    ASSERT_TRUE(desktop.RegisterWindow(u"CabinetWClass", u"Vomicam", stranger));
    StartedProgram program(folder / "KESTROUI.exe");
    ASSERT_TRUE(program.Started());
    const auto main = MainWindow();
    ASSERT_TRUE(main.has_value()) << "the program's window answers";

    // The game: the program starts recording once it sees the game's window.
    player::PlayReport report;
    // Taken before the game starts, so that a video already in the folder is not mistaken for the
    // new recording.
    const auto before = Videos(saveFolder);
    StartedProgram game(BuildDir() / "outside/game/LoLGame.exe");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& video : Videos(saveFolder))
                if (!before.count(video)) report.recording = video;
            return !report.recording.empty();
        },
        120s))
        << "a recording appears in the save folder";
    // The same moment is kept on two clocks: the steady one times the marks and the game's end,
    // the wall clock goes into the report.
    const auto recordingSeen = std::chrono::steady_clock::now();
    report.recordingSeenAt = Now();

    for (int i = 0; i < kMarks; ++i) {
        // Moving on to the next whole second delays a press by about a second at most. With 3 s
        // between the marks, they keep their order and fall in different seconds.
        SleepUntilStartOfSecond(recordingSeen + std::chrono::seconds(kFirstMarkAt + i * kMarkSpacing));
        report.marks.push_back(Now());
        ASSERT_TRUE(ui::probes::InputPress('1')) << "the start hotkey, 1, as the keyboard presses it";
    }
    std::this_thread::sleep_until(recordingSeen + std::chrono::seconds(kGameEndsAt));
    const auto gameWindow = desktop.FindWindow(u"RiotWindowClass", u"");
    ASSERT_TRUE(gameWindow.has_value());
    desktop.SendMessageTimeout(*gameWindow, WM_CLOSE, 0, 0, 10s);
    EXPECT_EQ(game.WaitForExit(30s), std::optional<std::uint32_t>(0));
    const auto gameEnded = std::chrono::steady_clock::now();

    const auto base = player::RecordingBase(report.recording);
    std::vector<fs::path> clips;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Each round lists the folder afresh; without the clear, a clip found in two rounds
            // would be counted twice.
            clips.clear();
            // The name check keeps out the recording itself and videos of other recordings. The
            // frame count and the picture show that the cutting of this clip is finished.
            for (const auto& video : Videos(saveFolder))
                if (player::IsClipOf(video.filename().string(), base) && Mp4VideoFrames(video) &&
                    fs::exists(fs::path(video).replace_extension(".JPG")))
                    clips.push_back(video);
            return clips.size() >= kMarks;
        },
        300s))
        << clips.size() << " of " << kMarks << " clips were cut";
    report.gameEndToLastClip = std::chrono::duration<double>(std::chrono::steady_clock::now() - gameEnded).count();
    for (const auto& clip : clips) {
        player::ClipReport entry;
        entry.clip = clip;
        entry.frames = Mp4VideoFrames(clip);
        const auto picture = fs::path(clip).replace_extension(".JPG");
        // When the file is not a whole JPEG the size keeps its initial value, and the size check
        // below reports it.
        if (const auto size = processes::WholeJpegSize(Read(picture))) entry.pictureSize = {size->width, size->height};
        entry.firstFrame = FrameNumberOf(clip);
        entry.pictureFrame = FrameNumberOf(picture);
        report.clips.push_back(entry);
    }
    // This follows the loop because the expected frames are set on the clip entries, which must be
    // in the report by then.
    player::ReckonMoments(report);
    // Printed ahead of the checks, so a failing run still shows its measurements.
    std::cout << player::Summary(report);
    // The wait above is content with three or more clips; this exact count is what catches a
    // surplus one.
    ASSERT_EQ(report.clips.size(), static_cast<std::size_t>(kMarks));
    for (const auto& clip : report.clips) {
        SCOPED_TRACE(clip.clip.filename().string());
        EXPECT_EQ(clip.frames, 845);
        EXPECT_EQ(clip.pictureSize, std::make_pair(640, 408));
        EXPECT_EQ(clip.firstFrame, clip.expectedFirstFrame) << "the clip starts 26 s before its mark";
        EXPECT_EQ(clip.pictureFrame, clip.expectedPictureFrame) << "the picture shows 20 s into the clip";
    }

    // The library: a fresh installation greets with its guide first; Esc closes it.
    if (WaitUntil([&] { return DialogWith(ui::IDCANCEL).has_value() && !DialogWith(CUpdateWebDlg::IDC_CLIPS); }, 3s))
        ui::probes::PostKey(HandleOf(*desktop.FindWindow(u"#32770", u"KESTROUI")), VK_ESCAPE);
    Click(*main, CKESTROUIDlg::IDC_CLIP_LIBRARY);
    std::optional<ports::WindowId> library;
    ASSERT_TRUE(WaitUntil([&] { return (library = DialogWith(CUpdateWebDlg::IDC_CLIPS)).has_value(); }, 30s))
        << "the library opens from the main window";
    const auto clip = clips.front();
    const auto picture = fs::path(clip).replace_extension(".JPG");
    // The clip's path without its extension is the folder of its preview frames: a.mp4 has a.JPG
    // beside it and its frames in a.
    const auto frames = fs::path(clip).replace_extension();
    const auto list = ui::probes::ItemOf(HandleOf(*library), CUpdateWebDlg::IDC_CLIPS);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The click is repeated in each round, since one that arrives before the list is
            // filled selects nothing. A round then gives the frames folder a second to appear.
            ui::probes::PostClick(list, 20, 6);
            return WaitUntil([&] { return fs::exists(frames); }, 1s);
        },
        20s))
        << "the first clip, selected in the list, is previewed";
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(frames / "3.JPG"); }, 20s)) << "its frames are shown";
    std::this_thread::sleep_for(1s);
    // The bytes are read now because a registered upload removes both files, and they are needed
    // later to check what the store serves.
    const auto clipBytes = Read(clip), pictureBytes = Read(picture);
    const auto uploadPressed = std::chrono::steady_clock::now();
    Click(*library, CUpdateWebDlg::IDC_UPLOAD);
    std::optional<ports::WindowId> login;
    ASSERT_TRUE(WaitUntil([&] { return (login = DialogWith(CLogIn::IDC_USER_NAME)).has_value(); }, 20s))
        << "the upload asks for a login";
    Type(*login, CLogIn::IDC_USER_NAME, u"player");
    Type(*login, CLogIn::IDC_PASSWORD, u"vomicam");
    Click(*login, CLogIn::IDC_LOGIN);
    ASSERT_TRUE(WaitUntil([&] { return !DialogWith(CLogIn::IDC_USER_NAME); }, 60s)) << "the login dialog closes";
    // The first press led to the login, so the upload is pressed again once that dialog is gone.
    Click(*library, CUpdateWebDlg::IDC_UPLOAD);
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(clip) && !fs::exists(picture) && !fs::exists(frames); }, 180s))
        << "a registered upload takes the clip, its picture and its frames out of the save folder; the service said:\n"
        << service->Output();
    // This time runs from the first press, so it includes the login.
    const auto uploadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - uploadPressed).count();

    std::vector<std::string> registered;
    std::istringstream output(service->Output());
    for (std::string line; std::getline(output, line);)
        if (line.starts_with("registered ")) registered.push_back(line);
    ASSERT_EQ(registered.size(), 1u);
    std::string video, thumbnail;
    // The line's first word, "registered", is read into video and then overwritten: "registered A
    // B" leaves A in video and B in thumbnail.
    std::istringstream(registered.front()) >> video >> video >> thumbnail;
    const auto name = clip.filename().string();
    // The bucket is the first part of the host name, and the object's key is the bare file name.
    EXPECT_EQ(video, "http://kestro-release." + store->EndpointHost() + "/" + name);
    EXPECT_EQ(thumbnail, "http://kestro-thumb-release." + store->EndpointHost() + "/" +
                             fs::path(name).replace_extension(".JPG").string());
    // The pairs are compared inside EXPECT_TRUE, so a mismatch does not print whole binary files
    // into the log.
    EXPECT_TRUE(Fetch(video) == std::make_pair(200L, clipBytes)) << "the registered clip address serves the clip";
    EXPECT_TRUE(Fetch(thumbnail) == std::make_pair(200L, pictureBytes))
        << "the registered picture address serves the picture";

    ui::probes::PostClose(HandleOf(*library));
    desktop.SendMessageTimeout(*main, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(program.WaitForExit(60s), std::optional<std::uint32_t>(0)) << "a close ends the program with 0";
    // The program's own exit does not prove that its children are gone, so the processes running
    // from the folder are checked separately.
    EXPECT_TRUE(WaitUntil([&] { return platform_win32::probes::ProgramsRunningFrom(folder).empty(); }, 20s))
        << "nothing of the program's is left running: "
        << (ProgramsRunningFrom(folder).empty() ? "" : text::ToUtf8(ProgramsRunningFrom(folder).front().name));
    EXPECT_EQ(strangersReceived, 0) << "no notice went to another program's window";
    std::cout << "Uploaded and registered in " << uploadSeconds << " s; the whole cycle took "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - cycleStarted).count() << " s\n";

    // An upgrade: the installer again, over the installation; the player's files stay as they are.
    const auto profileBefore = Read(folder / "profiles/kestro.ini");
    // Both files are read after the program has ended, so the installer is the only program of the
    // installation left to change them between the two readings.
    const auto stateBefore = Read(folder / "VKS/1B9C3E4C1C9AB1FE.VKS");
    // The same silent command as in SetUp, with the same folder, so the second run meets the
    // installation already there.
    ASSERT_EQ(Run(BuildDir() / "VomicamSetup.exe", u"/S /D=" + folder.u16string()), std::optional<std::uint32_t>(0));
    EXPECT_EQ(Read(folder / "profiles/kestro.ini"), profileBefore);
    EXPECT_EQ(Read(folder / "VKS/1B9C3E4C1C9AB1FE.VKS"), stateBefore);
}

}  // namespace
