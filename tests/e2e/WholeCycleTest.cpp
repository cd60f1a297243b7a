// The whole cycle on the installed program with its real peers: the recorder, the game
// stand-in, ffmpeg, the service stand-in and the object store. The scripted player plays one
// game of three marks with the program offscreen, so the recorder draws its frame band; then it
// comes back with a display of its own, opens the library, logs in and uploads a clip. The
// timers run twenty times faster through the timer host, while the recording and the marks keep
// the real clock. The service is on this test's own loopback address, never another's.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "KESTROUI/service/Md5.h"
#include "LibraryVisit.h"
#include "ScriptedPlayer.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"
#include "tests/support/Fetch.h"
#include "tests/support/Loopback.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/VirtualDisplay.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t WM_CLOSE = 16;

class WholeCycle : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", installation.Root().string()}), 0);
        Configure(u"Service", u"Host", host);
        Configure(u"Http", u"ConnectTimeoutMs", "2000");
        Configure(u"Http", u"IdleTimeoutMs", "5000");
        store = std::make_unique<ObjectStoreService>(installation.ConfigurationFile());
        Configure(u"Storage", u"Endpoint", store->EndpointHost());
        service = std::make_unique<StandInService>(
            host, installation.ConfigurationFile(),
            std::vector<StandInService::User>{{"player", UpperMd5("vomicam"), "召唤师"}});
        // A small screen makes a small recording: the clips are cut quickly on two cores.
        std::ofstream(installation.Root() / "screen.json")
            << R"({"screens": [{"name": "player", "x": 0, "y": 0, "width": 480, "height": 360,)"
            << R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
        desktop = platform_linux::LinuxDesktop::Open(installation.RuntimeFolder());
        ASSERT_TRUE(desktop);
    }
    void TearDown() override {
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        if (HasFailure()) {
            std::ifstream log(installation.Root() / "program.log");
            std::cerr << "program.log:\n" << log.rdbuf() << "\n";
        }
        for (int pid : ProcessesWorkingIn(installation.Root())) ::kill(pid, SIGKILL);
    }
    void Configure(const char16_t* section, const char16_t* key, const std::string& value) {
        ASSERT_TRUE(profile::WritePrivateProfileStringW(section, key, text::FromUtf8(value),
                                                        installation.ConfigurationFile()));
    }
    // Offscreen, or on the display named in DISPLAY.
    void StartProgram(bool onDisplay = false) {
        const std::map<std::string, std::string> extra = {
            {"QT_QPA_PLATFORM",
             onDisplay ? "xcb" : "offscreen:configfile=" + (installation.Root() / "screen.json").string()},
            {"VOMICAM_TIMER_SCALE", "0.05"}};
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!extra.count(name) && (onDisplay || name != "DISPLAY") && name != "WAYLAND_DISPLAY")
                environment.push_back(entry);
        }
        for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        program = StartLogged("./KESTROUI", installation.Root() / "program.log", envp.data());
        ASSERT_GT(program, 0);
    }
    // The system close, as the window manager sends it; the exit status.
    std::optional<int> Close() {
        const auto window = desktop->FindWindow(u"", u"Vomicam");
        if (!window) return std::nullopt;
        desktop->SendMessage(*window, WM_CLOSE, 0, 0);
        int status = 0;
        if (!WaitUntil([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 20s)) return std::nullopt;
        program = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The program's processes still running in its folder: the test's own peers (the service,
    // the store, the X server), its children, also work there and do not count.
    std::vector<std::string> Left() const {
        std::vector<std::string> left;
        for (int pid : ProcessesWorkingIn(installation.Root())) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string all((std::istreambuf_iterator<char>(stat)), {});
            std::istringstream fields(all.substr(all.rfind(')') + 1));
            std::string state;
            pid_t parent = 0;
            if (fields >> state >> parent && parent == ::getpid()) continue;
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (std::getline(comm, name)) left.push_back(name);
        }
        return left;
    }
    TempInstallation installation;
    std::string host = LoopbackAddressForCurrentTest();
    std::unique_ptr<ObjectStoreService> store;
    std::unique_ptr<StandInService> service;
    std::unique_ptr<platform_linux::LinuxDesktop> desktop;
    pid_t program = -1;
};

TEST_F(WholeCycle, MarksBecomeClipsFromTheirOwnMomentsAndAnUploadedClipIsRegisteredAndServed) {
    StartProgram();
    player::PlayOptions options;
    options.game = LOLGAME_PROGRAM;
    options.saveFolder = installation.SystemDrive() / "kestroTemp";
    const auto report = player::PlayOneGame(*desktop, options, std::cerr);
    std::cout << player::Summary(report);
    ASSERT_EQ(report.failure, "");

    ASSERT_EQ(report.clips.size(), 3u);
    ASSERT_TRUE(report.requestedAt);
    EXPECT_LE(*report.requestedAt, report.recordingSeenAt) << "the recording was asked for before its file appeared";
    EXPECT_GE(*report.requestedAt, report.recordingSeenAt - 5) << "and not long before";
    for (const auto& clip : report.clips) {
        SCOPED_TRACE(clip.clip.filename().string());
        EXPECT_EQ(clip.frames, 845);
        EXPECT_EQ(clip.pictureSize, std::make_pair(640, 408));
        EXPECT_EQ(clip.firstFrame, clip.expectedFirstFrame) << "the clip starts 26 s before its mark";
        EXPECT_EQ(clip.pictureFrame, clip.expectedPictureFrame) << "the picture shows 20 s into the clip";
    }

    EXPECT_EQ(Close(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Left().empty(); }, 15s))
        << "nothing of the program's is left running: " << testing::PrintToString(Left());

    // Later the player comes back to the library, on a screen.
    VirtualDisplay display("1024x768x24");
    ASSERT_TRUE(display.Running()) << "Xvfb did not start";
    StartProgram(true);
    auto hands = player::XHands::Open();
    ASSERT_TRUE(hands);
    ASSERT_TRUE(player::WaitForProgram(*desktop, 60s));
    player::LibraryOptions library;
    library.saveFolder = options.saveFolder;
    library.user = "player";
    library.password = "vomicam";
    library.screenshots = installation.Root();
    const auto upload = player::UploadOneClip(*hands, library, std::cerr);
    std::cout << player::Summary(upload);
    ASSERT_EQ(upload.failure, "");
    EXPECT_EQ(upload.clip, report.clips.front().clip.filename().string()) << "the library lists the clips in order";
    EXPECT_TRUE(upload.askedToLogIn);
    EXPECT_EQ(upload.screenshots.size(), 4u);
    for (const auto& clip : report.clips)
        EXPECT_EQ(fs::exists(clip.clip), clip.clip.filename() != upload.clip) << "only the uploaded clip leaves";

    std::vector<std::string> registered;
    std::istringstream output(service->Output());
    for (std::string line; std::getline(output, line);)
        if (line.starts_with("registered ")) registered.push_back(line);
    ASSERT_EQ(registered.size(), 1u);
    std::string video, thumbnail;
    std::istringstream(registered.front()) >> video >> video >> thumbnail;
    EXPECT_EQ(video, "http://kestro-release." + store->EndpointHost() + "/" + upload.clip);
    EXPECT_EQ(thumbnail, "http://kestro-thumb-release." + store->EndpointHost() + "/" +
                             fs::path(upload.clip).replace_extension(".JPG").string());
    EXPECT_TRUE(Fetch(video) == std::make_pair(200L, upload.clipBytes)) << "the registered clip address serves the clip";
    EXPECT_TRUE(Fetch(thumbnail) == std::make_pair(200L, upload.pictureBytes))
        << "the registered picture address serves the picture";

    EXPECT_EQ(Close(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Left().empty(); }, 15s))
        << "nothing of the program's is left running: " << testing::PrintToString(Left());
}

}  // namespace
