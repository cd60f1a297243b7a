// KestroSr.exe's sound under wine: the microphone (the default input) and what the player hears
// (the default output's loopback) through WASAPI, which wine serves from a PulseAudio server of
// the test's own; each at its level in the recording's one track, found by its spectrum. Without
// a server: a silent track, and the trace says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Win32RecorderFixture.h"
#include "tests/support/Mp4Samples.h"
#include "tests/support/PrivateSoundServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform_win32::probes::StartedProgram;

namespace {

constexpr int kDesktopTone = 440, kMicTone = 1250, kNothing = 3000;
// A tone at full level is heard well above this; a band without its tone lies far below the
// tone (what the encoder and the filter leave there).
constexpr double kHeard = -45, kGone = 20;

class Win32RecorderSound : public Win32Recorder {
protected:
    // Records for the time given, doing what is asked meanwhile; the recording.
    fs::path Record(ports::WindowId window, std::chrono::milliseconds length,
                    const std::function<void()>& meanwhile = {}) {
        Send(window, protocol::WM_RECORDER_START);
        EXPECT_TRUE(AwaitNotice(protocol::WM_RECORDER_STARTED));
        if (meanwhile) meanwhile();
        desktop.ServeOwnWindowsUntil([] { return false; }, length);
        Send(window, protocol::WM_RECORDER_STOP);
        EXPECT_TRUE(AwaitNotice(protocol::WM_RECORDER_FINISHED));
        const auto files = Recordings();
        return files.empty() ? fs::path() : files.front();
    }
    std::string Trace() {
        std::ifstream in(installation.RuntimeFolder() / "KestroSr.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(Win32RecorderSound, TheMicrophoneIsRecordedAtItsLevel) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("micwire", kMicTone, 30);
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    // Muted after a while: from then on it is not heard.
    const fs::path recording = Record(*window, 6s, [&] {
        desktop.ServeOwnWindowsUntil([] { return false; }, 3s);
        EXPECT_EQ(RunCommand(u"--mute mic"), std::optional<std::uint32_t>(0));
    });
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
    ASSERT_FALSE(recording.empty());
    const double mic = BandLevel(recording, kMicTone, 1, 1.5);
    EXPECT_GT(mic, kHeard);
    EXPECT_LT(BandLevel(recording, kNothing, 1, 1.5), mic - kGone) << "and nothing else";
    EXPECT_LT(BandLevel(recording, kMicTone, 4.5, 1), mic - kGone) << "the muted microphone is gone";
    EXPECT_EQ(Trace().find("no sound from the default input"), std::string::npos) << Trace();
}

TEST_F(Win32RecorderSound, ANewDefaultInputIsFollowedWithoutEndingTheRecording) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("headset", kMicTone, 30);
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    const fs::path recording = Record(*window, 6s, [&] {
        desktop.ServeOwnWindowsUntil([] { return false; }, 2s);
        server.MakeDefault("source", "headsetmic");  // the player plugs in a headset
    });
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
    ASSERT_FALSE(recording.empty());
    const double after = BandLevel(recording, kMicTone, 4, 1.5);
    EXPECT_GT(after, kHeard) << "the headset's microphone, once it is the default";
    EXPECT_LT(BandLevel(recording, kMicTone, 0.5, 1), after - kGone) << "not before";
    EXPECT_GE(Mp4VideoFrames(recording).value_or(0), 150) << "one recording to its stop";
}

TEST_F(Win32RecorderSound, WhatThePlayerHearsIsRecordedAtItsLevel) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("speakers", kDesktopTone, 30);
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    const fs::path recording = Record(*window, 4s, [&] {
        desktop.ServeOwnWindowsUntil([] { return false; }, 1500ms);
        EXPECT_EQ(RunCommand(u"--volume desktop 0.25"), std::optional<std::uint32_t>(0));
    });
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
    ASSERT_FALSE(recording.empty());
    // Wine's sound driver opens a render device for loopback but gives no capture client on it.
    if (Trace().find("no sound from the default output (the device does not capture (0x88890003))") !=
        std::string::npos)
        GTEST_SKIP() << "wine's sound driver offers no loopback capture (AUDCLNT_E_WRONG_ENDPOINT_TYPE)";
    const double full = BandLevel(recording, kDesktopTone, 0.5, 0.8);
    EXPECT_GT(full, kHeard);
    EXPECT_NEAR(BandLevel(recording, kDesktopTone, 2.5, 1), full - 12, 2) << "at a quarter of the level";
    EXPECT_EQ(Trace().find("no sound"), std::string::npos) << Trace();
}

TEST_F(Win32RecorderSound, WithoutASoundServerTheRecordingHasASilentTrackAndTheTraceSaysSoOnce) {
    // Nobody listens on the socket the launcher names.
    StartedProgram recorder(installation.Root() / "KestroSr.exe");
    const auto window = RecorderWindow();
    ASSERT_TRUE(window.has_value());
    const fs::path recording = Record(*window, 3s);
    desktop.SendMessageTimeout(*window, WM_CLOSE, 0, 0, 30s);
    EXPECT_EQ(recorder.WaitForExit(30s), std::optional<std::uint32_t>(0));
    ASSERT_FALSE(recording.empty());
    EXPECT_LT(BandLevel(recording, kDesktopTone, 0.5, 1.5), kHeard - kGone) << "a silent track";
    const std::string trace = Trace();
    for (const std::string device : {"the default output", "the default input"}) {
        const std::string line = "no sound from " + device;
        const auto said = trace.find(line);
        ASSERT_NE(said, std::string::npos) << trace;
        EXPECT_EQ(trace.find(line, said + 1), std::string::npos) << "once: " << trace;
    }
}

}  // namespace
