/*
 * Checks scenes, levels and muting in a recorder that has a volume plug-in in its folder. Tests
 * steer it in two ways, by messages to its window and by running the same program again with
 * arguments, and judge it by its replies, by exit statuses and by the loudness ffmpeg measures in
 * the recorded file. SetUp must lay out the plug-in and ask for the test tones before a recorder
 * starts, and EnableVesk likewise comes before StartRecorder where it is used. Levels in messages
 * are thousandths, so 1000 is full and 100 a tenth.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <fcntl.h>

#include <cstring>
#include <fstream>

#include "KestroSrMessages.h"
#include "RecorderFixture.h"
#include "tests/support/VirtualDisplay.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/Utf16.h"

// RunCommand passes this to its child, which therefore sees changes such as the DISPLAY that SetUp
// removes.
extern char** environ;

namespace fs = std::filesystem;
using namespace recorder;

namespace {

// The mean level of one second of a recording's sound, in dB, by ffmpeg's volumedetect.
double MeanVolumeAt(const fs::path& file, double from) {
    // The position and the length stand before the input, so only that second is read; ffmpeg
    // reports on its error output, which has to be joined to the pipe.
    const std::string command = "ffmpeg -hide_banner -nostdin -ss " + std::to_string(from) + " -t 1 -i '" +
                                file.string() + "' -vn -af volumedetect -f null - 2>&1";
    FILE* output = ::popen(command.c_str(), "r");
    // 0 dB is as loud as it gets, so a failed measurement fails the tests' upper bounds instead of
    // passing for silence.
    if (!output) return 0;
    double mean = 0;
    char line[512];
    // The number starts 13 characters after the label's start, and atof stops at the space before
    // "dB".
    while (std::fgets(line, sizeof line, output))
        if (const char* at = std::strstr(line, "mean_volume: ")) mean = std::atof(at + 13);
    ::pclose(output);
    return mean;
}

class RecorderPlugin : public testing::Test, public RecorderFixture {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        fs::create_directories(install.Root() / "plugins/VeskPlugin/locale");
        fs::create_symlink(VESK_PLUGIN, install.Root() / "plugins/VeskPlugin.so");
        for (const char* file : {"en.txt", "zh.txt"})
            fs::copy_file(SourceDir() / "VeskPlugin/locale" / file, install.Root() / "plugins/VeskPlugin/locale" / file);
        // An ofstream creates no folders, so without this one EnableVesk would write nothing and
        // report no error.
        fs::create_directories(install.Root() / "pluginData");
        // The levels are read off the two tones, which a test asks the recorder for.
        profile::WritePrivateProfileStringW(u"Recorder", u"TestTones", u"1", install.ConfigurationFile());
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // recorder can read it.
    void EnableVesk() { std::ofstream(install.Root() / "pluginData/vesk.ini") << "[General]\nVeskEnabled=1\n"; }
    std::optional<std::int64_t> Send(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam = 0) {
        const auto window = desktop->FindWindow(protocol::kRecorderWindowClass, u"");
        return window ? desktop->SendMessage(*window, message, wParam, lParam) : std::nullopt;
    }
    // Runs "./KestroSr ARGS..." to its end, serving our window meanwhile; its exit status.
    int RunCommand(std::vector<std::string> arguments, const fs::path& output = "/dev/null",
                   const std::function<void()>& meanwhile = {}) {
        // The program's name goes in first because argv points into these strings; changing the
        // vector afterwards could leave the pointers dangling.
        arguments.insert(arguments.begin(), "./KestroSr");
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Each run empties the file, so a test that uses one output twice reads only the latest
        // run; error output stays with the test.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = -1;
        // This runs while the child is alive and before anything waits for its exit, so it can
        // press the keys that end a dialog.
        if (meanwhile) meanwhile();
        // A blocking wait would stop the dispatch of our window's messages for as long as the
        // child runs.
        PumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        // If the limit passes, status is still -1, which does not count as an exit, so a timeout
        // gives -1 just as death by a signal does.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Sources and scenes are numbered separately, so equal values are no clash: 0 is the desktop's
// sound in a volume message and the game in a scene message.
constexpr std::uint64_t kDesktop = 0, kMic = 1, kGame = 0, kDesktopScene = 1;

}  // namespace

TEST_F(RecorderPlugin, TheRecordedLevelFollowsTheScenesThroughThePlugin) {
    EnableVesk();
    ASSERT_TRUE(StartRecorder());
    // The player's levels per scene, which the plug-in keeps: the microphone off in both, the
    // desktop quiet in the desktop scene.
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kMic, 0), 1);
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kDesktopScene), 1);
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kMic, 0), 1);
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kDesktop, 100), 1);
    // Back in the game scene before the start, so the first half is recorded with the desktop's
    // sound at full level and the second at a tenth.
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kGame), 1);

    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    PumpFor(std::chrono::milliseconds(2500));
    // The switch comes from a second process, so this also covers the path from the command line
    // to the running recorder.
    EXPECT_EQ(RunCommand({"--scene", "Desktop"}), 0);
    PumpFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_FINISHED) == 1; }));
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const double seconds = Probe(files[0].path()).seconds;
    // The two measured seconds must not meet: at a length of 5 they are 0.5 to 1.5 and 3.7 to 4.7,
    // on either side of the switch near 2.5.
    ASSERT_GT(seconds, 4);

    const double game = MeanVolumeAt(files[0].path(), 0.5);
    const double desktopScene = MeanVolumeAt(files[0].path(), seconds - 1.3);
    EXPECT_LT(game, -15) << "the desktop tone at full level";
    EXPECT_GT(game, -30);
    // Comparing the two halves cancels the tone's own loudness, leaving 20 * log10(100 / 1000) =
    // -20 dB.
    EXPECT_NEAR(game - desktopScene, 20, 3) << "a tenth of the level is 20 dB less";
}

TEST_F(RecorderPlugin, WithoutThePluginEnabledAScenesSwitchLeavesTheLevels) {
    ASSERT_TRUE(StartRecorder());
    // EnableVesk was not called, so these levels are the recorder's own.
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kMic, 0), 1);
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kDesktop, 100), 1);
    const auto saveFolder = install.SystemDrive() / "kestroTemp";
    WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
    PumpFor(std::chrono::milliseconds(2000));
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kDesktopScene), 1);
    EXPECT_EQ(Send(KESTROSR_TOGGLE_MUTE, kDesktop), 1);
    PumpFor(std::chrono::milliseconds(2000));
    EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_FINISHED) == 1; }));
    const auto files = std::vector(fs::directory_iterator(saveFolder), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const double seconds = Probe(files[0].path()).seconds;
    const double before = MeanVolumeAt(files[0].path(), 0.5);
    // These bounds are the full-level bounds of -15 and -30 moved down by the 20 dB that a level
    // of 100 costs.
    EXPECT_LT(before, -35) << "the level set before the start is recorded";
    EXPECT_GT(before, -50);
    EXPECT_LT(MeanVolumeAt(files[0].path(), seconds - 1.3), -80) << "muted";
}

TEST_F(RecorderPlugin, CommandsNameScenesAndSourcesAndARecorderMustBeRunning) {
    // This has to precede StartRecorder. The statuses here are 0 for done, 1 for no recorder and 2
    // for an unknown name or a level out of range.
    EXPECT_EQ(RunCommand({"--scene", "Desktop"}), 1) << "no recorder is running";
    ASSERT_TRUE(StartRecorder());
    EXPECT_EQ(RunCommand({"--scene", "Desktop"}), 0);
    EXPECT_EQ(RunCommand({"--scene", "Lobby"}), 2);
    EXPECT_EQ(RunCommand({"--volume", "mic", "0.25"}), 0);
    EXPECT_EQ(RunCommand({"--volume", "mic", "2"}), 2);
    EXPECT_EQ(RunCommand({"--mute", "speakers"}), 2);
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, 7), 0);
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, 2, 500), 0);
    // The low 32 bits of this value are all zero, so a recorder that cut it to 32 bits would take
    // it for a valid level of 0.
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kMic, 1ull << 40), 0) << "no level";
    // Still the 0.25 from the command line, in thousandths: the refused levels changed nothing.
    EXPECT_EQ(Send(KESTROSR_GET_VOLUME, kMic), 250);
    EXPECT_EQ(Send(KESTROSR_TOGGLE_MUTE, kMic), 1);
    EXPECT_EQ(Send(KESTROSR_GET_VOLUME, kMic), 0) << "muted";
    // An unknown source needs an answer of its own, since 0 is what a muted one reports.
    EXPECT_EQ(Send(KESTROSR_GET_VOLUME, 2), -1);
}

TEST_F(RecorderPlugin, ConfigureRunsThePluginsDialogHeadlessWithoutADisplay) {
    const auto output = install.Root() / "configure.txt";
    EXPECT_EQ(RunCommand({"--configure", "VeskPlugin"}, output), 0);
    EXPECT_EQ(Read(output), "VeskPlugin: dialog ended with 2\n") << "closed as by Escape";
    // An unknown plug-in gives 1, not the 2 that unknown scenes and sources give.
    EXPECT_EQ(RunCommand({"--configure", "NoSuchPlugin"}, output), 1);
}

TEST_F(RecorderPlugin, ConfigureShowsTheDialogAsAWindowOnADisplayAndARunningRecorderTakesItUp) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    ASSERT_TRUE(StartRecorder());
    const auto output = install.Root() / "configure.txt";
    const auto player = [&](unsigned long key) {
        // The key is captured by value because the outer call has returned by the time RunCommand
        // runs this; display outlives both runs and can be held by reference.
        return [&display, key, this] {
            EXPECT_TRUE(PumpUntil([&] { return display.HasWindowTitled("Per-Scene Volume Settings"); }));
            PumpFor(std::chrono::milliseconds(300));  // focus settles on the first control
            // Escape must leave the settings untouched, so only the run that ends with Return
            // ticks the box first.
            if (key != XK_Escape) {
                EXPECT_TRUE(display.PressKey(XK_space));  // the check box
            }
            EXPECT_TRUE(display.PressKey(key));
        };
    };
    EXPECT_EQ(RunCommand({"--configure", "VeskPlugin"}, output, player(XK_Escape)), 0);
    EXPECT_EQ(Read(output), "VeskPlugin: dialog ended with 2\n");
    // The file need not exist after a cancelled dialog, and its existence is tested first so that
    // Read is not relied on for a missing one.
    EXPECT_FALSE(fs::exists(install.Root() / "pluginData/vesk.ini") &&
                 Read(install.Root() / "pluginData/vesk.ini").find("VeskEnabled=1") != std::string::npos);

    EXPECT_EQ(RunCommand({"--configure", "VeskPlugin"}, output, player(XK_Return)), 0);
    EXPECT_EQ(Read(output), "VeskPlugin: dialog ended with 1\n") << "checked, then OK";
    EXPECT_NE(Read(install.Root() / "pluginData/vesk.ini").find("VeskEnabled=1"), std::string::npos);
    // The running recorder reloaded the plug-in, which is now enabled: a level set in the
    // desktop scene is put back when that scene returns.
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kDesktopScene), 1);
    EXPECT_EQ(Send(KESTROSR_SET_VOLUME, kDesktop, 100), 1);
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kGame), 1);
    // The game scene was never given a level, so it is still full; one level shared by both scenes
    // would read 100 here.
    EXPECT_EQ(Send(KESTROSR_GET_VOLUME, kDesktop), 1000);
    EXPECT_EQ(Send(KESTROSR_SWITCH_SCENE, kDesktopScene), 1);
    EXPECT_EQ(Send(KESTROSR_GET_VOLUME, kDesktop), 100);
}
