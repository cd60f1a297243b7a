// The recorder's sound: what the player hears (the default output's monitor) and the default
// input, the microphone, from a sound server of the test's own, each at its level and mixed into
// the recording's one track; found by their spectrum. Without a server, or when it goes away,
// the recording goes on with silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "KestroSrMessages.h"
#include "RecorderFixture.h"
#include "platform/profile/Utf16.h"
#include "tests/support/PrivateSoundServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kDesktopTone = 440, kMicTone = 1250, kNothing = 3000;
// A tone at full level is heard well above this; a band without its tone lies far below the
// tone (what the encoder and the filter leave there).
constexpr double kHeard = -45, kGone = 20;

class RecorderSound : public testing::Test, public RecorderFixture {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        WriteProfile(u"Publish", u"SavePath", text::FromUtf8((saveFolder / "kestro.mp4").string()));
    }
    // Records for the time given, the sound playing meanwhile; the recording.
    fs::path Record(std::chrono::milliseconds length, const std::function<void()>& meanwhile = {}) {
        EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_START), 0);
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_STARTED) == 1; }));
        if (meanwhile) meanwhile();
        PumpFor(length);
        EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_STOP), 0);
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_FINISHED) == 1; }));
        for (const auto& entry : fs::directory_iterator(saveFolder)) return entry.path();
        return {};
    }
    std::string Trace() {
        std::ifstream in(install.RuntimeFolder() / "KestroSr.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    const fs::path saveFolder = install.SystemDrive() / "kestroTemp";
};

TEST_F(RecorderSound, TheDesktopsSoundAndTheMicrophoneAreRecordedAtTheirLevels) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("speakers", kDesktopTone, 30);
    server.PlayTone("micwire", kMicTone, 30);
    ASSERT_TRUE(StartRecorder());
    // The microphone muted after a while: from then on only the desktop is heard.
    const fs::path recording = Record(6s, [&] {
        PumpFor(3s);
        ASSERT_EQ(std::system("./KestroSr --mute mic > /dev/null"), 0);
    });
    ASSERT_FALSE(recording.empty());
    const double heard = BandLevel(recording, kDesktopTone, 1, 1.5), mic = BandLevel(recording, kMicTone, 1, 1.5);
    EXPECT_GT(heard, kHeard) << "what the player hears";
    EXPECT_GT(mic, kHeard) << "the microphone";
    EXPECT_LT(BandLevel(recording, kNothing, 1, 1.5), std::min(heard, mic) - kGone) << "and nothing else";
    EXPECT_GT(BandLevel(recording, kDesktopTone, 4.5, 1), kHeard);
    EXPECT_LT(BandLevel(recording, kMicTone, 4.5, 1), mic - kGone) << "the muted microphone is gone";
    EXPECT_EQ(Trace().find("sound server"), std::string::npos) << Trace();
}

TEST_F(RecorderSound, ANewDefaultOutputIsFollowedWithoutEndingTheRecording) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("headset", kDesktopTone, 30);
    ASSERT_TRUE(StartRecorder());
    const fs::path recording = Record(6s, [&] {
        PumpFor(2s);
        server.MakeDefault("sink", "headset");  // the player puts the headset on
    });
    ASSERT_FALSE(recording.empty());
    const double after = BandLevel(recording, kDesktopTone, 4, 1.5);
    EXPECT_GT(after, kHeard) << "the headset, once it is the default";
    EXPECT_LT(BandLevel(recording, kDesktopTone, 0.5, 1), after - kGone) << "not before";
    EXPECT_GT(Probe(recording).seconds, 5) << "one recording to its stop";
}

TEST_F(RecorderSound, ASoundServerThatGoesAwayLeavesARecordingThatGoesOnSilent) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Running());
    server.PlayTone("speakers", kDesktopTone, 30);
    ASSERT_TRUE(StartRecorder());
    const fs::path recording = Record(6s, [&] {
        PumpFor(2500ms);
        server.Kill();
    });
    ASSERT_FALSE(recording.empty());
    EXPECT_GT(Probe(recording).seconds, 5) << "the recording went on to its stop";
    const double before = BandLevel(recording, kDesktopTone, 0.5, 1.5);
    EXPECT_GT(before, kHeard);
    EXPECT_LT(BandLevel(recording, kDesktopTone, 4, 1.5), before - kGone) << "silence after the server went";
}

TEST_F(RecorderSound, WithoutASoundServerTheRecordingHasASilentTrackAndTheTraceSaysSoOnce) {
    // Nobody listens on the socket the launcher names.
    ASSERT_TRUE(StartRecorder());
    const fs::path first = Record(3s);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(Probe(first).seconds, 2);
    EXPECT_LT(BandLevel(first, kDesktopTone, 0.5, 1.5), kHeard - kGone) << "a silent track";
    const std::string trace = Trace();
    for (const std::string device : {"@DEFAULT_MONITOR@", "@DEFAULT_SOURCE@"}) {
        const std::string line = "no sound from the sound server for " + device;
        const auto said = trace.find(line);
        ASSERT_NE(said, std::string::npos) << trace;
        EXPECT_EQ(trace.find(line, said + 1), std::string::npos) << "once: " << trace;
    }
}

}  // namespace
