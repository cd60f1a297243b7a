// Per-scene levels: storing reported changes, applying a scene, enabling and disabling.
#include <gmock/gmock.h>

#include "PluginFixture.h"

using namespace obs_host;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Base of the tests that begin with the plug-in already enabled; those that need another start
// write the settings and load it themselves.
class SceneVolumeTest : public PluginTest {
protected:
    // Loads the plug-in already enabled, with "Game" current.
    void LoadEnabled(const std::string& extraSettings = "") {
        // The settings and the current scene must be in place before the load, since loading
        // enabled applies the current scene at once. ClearCalls then drops the calls of that first
        // apply, so a test counts just its own.
        WriteSettings("[General]\nVeskEnabled=1\n" + extraSettings);
        SetCurrentScene(L"Game");
        LoadVesk();
        ClearCalls();
    }
};

}  // namespace

struct SourceCase {
    const char* source;
    std::wstring levelName;
    std::wstring flagName;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SourceCase. A failure then names the case instead of dumping its bytes.
void PrintTo(const SourceCase& named, std::ostream* out) { *out << named.source; }

// Runs the same steps for both sources; the parameter picks the host call to make and the scene
// values to look at.
class MutingTest : public SceneVolumeTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    void SetLevel(float level) {
        // source is a plain char pointer, so one side is made a std::string to compare the text
        // and not the addresses.
        GetParam().source == std::string("desktop") ? m_host.SetDesktopVolume(level) : m_host.SetMicVolume(level);
    }
    void ToggleMute() {
        GetParam().source == std::string("desktop") ? m_host.ToggleDesktopMute() : m_host.ToggleMicMute();
    }
};

TEST_P(MutingTest, MutingStoresTheFlagAndKeepsTheLevelFromBefore) {
    LoadEnabled();
    SetLevel(0.4f);
    EXPECT_EQ(SceneValue(L"Game", GetParam().levelName), "0.4");
    EXPECT_EQ(SceneValue(L"Game", GetParam().flagName), "0");

    // Muting changes the flag from 0 to 1 and leaves 0.4 stored. Were the silence stored as a
    // level, the scene could not get its 0.4 back.
    ToggleMute();
    EXPECT_EQ(SceneValue(L"Game", GetParam().levelName), "0.4");
    EXPECT_EQ(SceneValue(L"Game", GetParam().flagName), "1");

    ToggleMute();
    EXPECT_EQ(SceneValue(L"Game", GetParam().flagName), "0");
}

// The generator's result becomes part of the test name, so the source strings must be unique and
// limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, MutingTest,
                         ::testing::Values(SourceCase{"desktop", L"veskDesktopVolume", L"veskDesktopMFV"},
                                           SourceCase{"mic", L"veskMicVolume", L"veskMicMFV"}),
                         [](const auto& named) { return std::string(named.param.source); });

TEST_F(SceneVolumeTest, SceneThatNeverStoredAnythingGetsFullLevelsUnmuted) {
    LoadEnabled();
    m_host.SwitchScene(L"Fresh");
    EXPECT_THAT(VolumeCalls(), ElementsAre("OBSSetDesktopVolume(1, true)", "OBSSetMicVolume(1, true)"));
    // The full levels are defaults of the read. Applying a scene writes nothing into it, so it
    // still has no values afterwards.
    EXPECT_EQ(FindScene(L"Fresh")->Values().size(), 0u);
}

struct StoredSceneCase {
    std::string name;
    std::string desktopLevel, micLevel, desktopFlag, micFlag;
    std::vector<std::string> calls;
};
void PrintTo(const StoredSceneCase& named, std::ostream* out) { *out << named.name; }

class ApplySceneTest : public SceneVolumeTest, public ::testing::WithParamInterface<StoredSceneCase> {};

TEST_P(ApplySceneTest, SetsEachLevelThenTogglesOnlyWhenTheLowBitIsSet) {
    const auto& stored = GetParam();
    // The values go into a scene other than "Game", so the apply during loading does not touch
    // them and the switch below is the first to read them.
    XElement& scene = AddScene(L"Stored");
    scene.SetText(L"veskDesktopVolume", stored.desktopLevel);
    scene.SetText(L"veskMicVolume", stored.micLevel);
    scene.SetText(L"veskDesktopMFV", stored.desktopFlag);
    scene.SetText(L"veskMicMFV", stored.micFlag);
    LoadEnabled();

    m_host.SwitchScene(L"Stored");

    EXPECT_THAT(VolumeCalls(), ElementsAreArray(stored.calls));
    // Four reads and no write: the levels that the plug-in sets while applying a scene are not
    // stored back into it. Both levels are read before both flags, although the calls above finish
    // the desktop before the microphone.
    EXPECT_THAT(Calls("XElement"), ElementsAre(HasSubstr("GetFloat(\"veskDesktopVolume\""),
                                               HasSubstr("GetFloat(\"veskMicVolume\""),
                                               HasSubstr("GetInt(\"veskDesktopMFV\""), HasSubstr("GetInt(\"veskMicMFV\"")));
}

// A flag counts by its low bit: 3 is binary 11 and toggles, 2 is binary 10 and does not. Text that
// is no number falls back to the default, so "loud" and "nan" give level 1, while "x" and "1.5"
// give flag 0 and no toggle.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, ApplySceneTest,
    ::testing::Values(
        StoredSceneCase{"desktop_flag_1", "0.3", "0.6", "1", "0",
                        {"OBSSetDesktopVolume(0.3, true)", "OBSToggleDesktopMute()", "OBSSetMicVolume(0.6, true)"}},
        StoredSceneCase{"flag_3_counts_as_1", "0.3", "0.6", "3", "3",
                        {"OBSSetDesktopVolume(0.3, true)", "OBSToggleDesktopMute()", "OBSSetMicVolume(0.6, true)",
                         "OBSToggleMicMute()"}},
        StoredSceneCase{"flag_2_counts_as_0", "0.3", "0.6", "2", "0",
                        {"OBSSetDesktopVolume(0.3, true)", "OBSSetMicVolume(0.6, true)"}},
        StoredSceneCase{"mic_flag_1", "0", "0.6", "0", "1",
                        {"OBSSetDesktopVolume(0, true)", "OBSSetMicVolume(0.6, true)", "OBSToggleMicMute()"}},
        StoredSceneCase{"corrupt_values_read_as_defaults", "loud", "nan", "x", "1.5",
                        {"OBSSetDesktopVolume(1, true)", "OBSSetMicVolume(1, true)"}}),
    [](const auto& named) { return named.param.name; });

TEST_F(SceneVolumeTest, LevelsAndMutesFollowTheScenesRoundTrip) {
    LoadEnabled();
    // Game now holds desktop 0.2 and a muted microphone. Menu has nothing stored, so the switch
    // brings full levels, and then it stores 0.7 for the microphone.
    m_host.SetDesktopVolume(0.2f);
    m_host.ToggleMicMute();
    m_host.SwitchScene(L"Menu");
    m_host.SetMicVolume(0.7f);
    // A clear flag causes no toggle, so it is setting the level that ends the mute carried over
    // from Game.
    EXPECT_FALSE(Mic().muted);

    m_host.SwitchScene(L"Game");
    EXPECT_FLOAT_EQ(Desktop().level, 0.2f);
    EXPECT_TRUE(Mic().muted);
    m_host.SwitchScene(L"Menu");
    EXPECT_FLOAT_EQ(Desktop().level, 1.0f);
    EXPECT_FLOAT_EQ(Mic().level, 0.7f);
    EXPECT_FALSE(Mic().muted);
}

TEST_F(SceneVolumeTest, LoadingEnabledAppliesTheCurrentSceneAtOnce) {
    AddScene(L"Game").SetText(L"veskDesktopVolume", "0.5");
    SetCurrentScene(L"Game");
    WriteSettings("[General]\nVeskEnabled=1\n");
    LoadVesk();
    // The desktop level comes from the scene; the microphone has no stored value and gets the
    // default of 1.
    EXPECT_THAT(VolumeCalls(), ElementsAre("OBSSetDesktopVolume(0.5, true)", "OBSSetMicVolume(1, true)"));
}

TEST_F(SceneVolumeTest, WhileDisabledTheEntryPointsDoNothing) {
    WriteSettings("[General]\nVeskEnabled=0\n");
    SetCurrentScene(L"Game");
    LoadVesk();
    // Cleared after loading, so the two empty lists below cover the volume, mute and scene events
    // alone.
    ClearCalls();
    m_host.SetDesktopVolume(0.3f);
    m_host.ToggleMicMute();
    m_host.SwitchScene(L"Menu");
    EXPECT_THAT(Calls("XElement"), IsEmpty());
    EXPECT_THAT(Calls("OBS"), IsEmpty());
}

TEST_F(SceneVolumeTest, WithoutCurrentSceneStoringAndApplyingDoNothingButEnablingWritesTheSnapshot) {
    LoadEnabled();
    // nullopt stands for no current scene. The level and mute changes that follow have nowhere to
    // be stored, so no scene element may be touched.
    m_host.SwitchScene(std::nullopt);
    m_host.SetDesktopVolume(0.3f);
    m_host.ToggleMicMute();
    EXPECT_THAT(VolumeCalls(), IsEmpty());
    EXPECT_THAT(Calls("XElement"), IsEmpty());

    Configure(PressOk(false));
    // Disabling has just put a snapshot back, so known levels are set before enabling again. The
    // expected values then do not depend on what was restored.
    SetDesktop({0.3f, false});
    SetMic({1.0f, true});
    ClearCalls();
    Configure(PressOk(true));
    // The order is part of the check: both levels, both mutes, and VeskEnabled last. The
    // microphone's level is written as 1 although it is muted, so the snapshot keeps level and
    // mute apart.
    EXPECT_THAT(Calls("ConfigFile::Set"),
                ElementsAre("ConfigFile::SetFloat(\"General\", \"PrevDesktopVolume\", 0.3)",
                            "ConfigFile::SetFloat(\"General\", \"PrevMicVolume\", 1)",
                            "ConfigFile::SetInt(\"General\", \"PrevDesktopMuted\", 0)",
                            "ConfigFile::SetInt(\"General\", \"PrevMicMuted\", 1)",
                            "ConfigFile::SetInt(\"General\", \"VeskEnabled\", 1)"));
    EXPECT_THAT(Calls("XElement"), IsEmpty());
}

// Enabling writes two records. The snapshot takes the levels as they are, with the microphone at
// 0.8 and muted. The scene gets the desktop's 0.6 and the microphone's mute flag, but keeps its
// own 0.4, because a muted source does not overwrite a stored level.
TEST_F(SceneVolumeTest, EnablingWithTheMicMutedKeepsTheScenesMicLevel) {
    WriteSettings("[General]\nVeskEnabled=0\n");
    AddScene(L"Game").SetText(L"veskMicVolume", "0.4");
    SetCurrentScene(L"Game");
    SetDesktop({0.6f, false});
    SetMic({0.8f, true});
    LoadVesk();

    Configure(PressOk(true));

    EXPECT_THAT(Settings(), HasSubstr("PrevMicMuted=1\n"));
    EXPECT_THAT(Settings(), HasSubstr("PrevMicVolume=0.8\n"));
    EXPECT_THAT(Settings(), HasSubstr("PrevDesktopMuted=0\n"));
    EXPECT_THAT(Settings(), HasSubstr("VeskEnabled=1\n"));
    EXPECT_EQ(SceneValue(L"Game", L"veskMicMFV"), "1");
    EXPECT_EQ(SceneValue(L"Game", L"veskMicVolume"), "0.4");
    EXPECT_EQ(SceneValue(L"Game", L"veskDesktopVolume"), "0.6");
    EXPECT_EQ(SceneValue(L"Game", L"veskDesktopMFV"), "0");
}

struct SnapshotCase {
    std::string name;
    std::string snapshot;
    std::vector<std::string> calls;
};
void PrintTo(const SnapshotCase& named, std::ostream* out) { *out << named.name; }

class DisablingTest : public SceneVolumeTest, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(DisablingTest, PutsTheSnapshotBack) {
    // The snapshot lines follow VeskEnabled in the same [General] section, as if an earlier
    // enabling had written them.
    LoadEnabled(GetParam().snapshot);
    EXPECT_EQ(Configure(PressOk(false)), IDOK);
    EXPECT_THAT(VolumeCalls(), ElementsAreArray(GetParam().calls));
    EXPECT_THAT(Settings(), HasSubstr("VeskEnabled=0\n"));
}

// The snapshot is read by other rules than a scene. A missing level gives 0, not 1, and a mute
// flag must equal 1, so 3 does not toggle here though it would in a scene. Both levels are set
// before any toggle.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, DisablingTest,
    ::testing::Values(
        SnapshotCase{"no_snapshot_sets_zero", "", {"OBSSetDesktopVolume(0, true)", "OBSSetMicVolume(0, true)"}},
        SnapshotCase{"levels_and_desktop_muted",
                     "PrevDesktopVolume=0.5\nPrevMicVolume=0.25\nPrevDesktopMuted=1\nPrevMicMuted=0\n",
                     {"OBSSetDesktopVolume(0.5, true)", "OBSSetMicVolume(0.25, true)", "OBSToggleDesktopMute()"}},
        SnapshotCase{"only_exactly_1_is_muted", "PrevDesktopVolume=0.5\nPrevDesktopMuted=3\nPrevMicMuted=1\n",
                     {"OBSSetDesktopVolume(0.5, true)", "OBSSetMicVolume(0, true)", "OBSToggleMicMute()"}}),
    [](const auto& named) { return named.param.name; });
