// Starting, stopping and configuring the per-scene volume plug-in through the host library.
#include <gmock/gmock.h>

#include <fstream>

#include "PluginFixture.h"
#include "recorder/obsapi/HostMemory.h"

namespace fs = std::filesystem;
using namespace obs_host;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Looks the box up by its id, not its position. A dialog without it fails the test but still
// returns false, so the caller goes on.
bool BoxChecked(const DialogRecord& dialog) {
    for (const auto& control : dialog.controls)
        if (control.id == 1001) return control.checked;
    ADD_FAILURE() << "the dialog has no check box 1001";
    return false;
}

}  // namespace

TEST_F(PluginTest, FirstUseStartsDisabledAndOkWithTheBoxClearTouchesNoVolume) {
    LoadVesk();
    EXPECT_TRUE(fs::exists(SettingsFile()));
    // Drops the calls made while loading, so the list checked below holds what the dialog caused.
    ClearCalls();

    EXPECT_EQ(Configure(PressOk(false)), IDOK);

    ASSERT_TRUE(LastDialog());
    EXPECT_FALSE(BoxChecked(*LastDialog()));
    EXPECT_THAT(Settings(), HasSubstr("VeskEnabled=0"));
    // Opening the dialog is the one host call expected: no level is read or set when a disabled
    // plug-in stays disabled.
    EXPECT_THAT(Calls("OBS"), ElementsAre("OBSDialogBox(module, 101, null, 0)"));
}

// The files are listed in the order in which they must be loaded.
struct LanguageCase {
    std::wstring language;
    std::vector<std::string> filesLoaded;
};
// GoogleTest finds this by argument lookup and uses it to name the case. Narrowing letter by
// letter is enough because the languages used here are plain ASCII.
void PrintTo(const LanguageCase& named, std::ostream* out) { *out << std::string(named.language.begin(), named.language.end()); }

class LanguageLoadingTest : public PluginTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageLoadingTest, LoadsEnglishFirstAndTheHostLanguageAfterIt) {
    // The language has to be set before the plug-in is loaded, because loading is what reads the
    // string files.
    SetLanguage(GetParam().language);
    LoadVesk();
    std::vector<std::string> expected;
    // The expected result of each load follows what is on disk, so a language without a file
    // expects "-> false" instead of failing the test.
    for (const auto& file : GetParam().filesLoaded)
        expected.push_back("LocaleStringLookup::LoadStringFile(\"plugins/VeskPlugin/locale/" + file + "\", false) -> " +
                           (fs::exists(LocaleFolder() / file) ? "true" : "false"));
    EXPECT_THAT(Calls("LocaleStringLookup::LoadStringFile"), ElementsAreArray(expected));
}

// "EN" expects a single load: the language is compared without regard to case, so English is not
// loaded twice.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageLoadingTest,
                         ::testing::Values(LanguageCase{L"en", {"en.txt"}}, LanguageCase{L"EN", {"en.txt"}},
                                           LanguageCase{L"de", {"en.txt", "de.txt"}},
                                           LanguageCase{L"zh", {"en.txt", "zh.txt"}}));

TEST_F(PluginTest, MissingLanguageFileWarnsAndTheEnglishTextsStay) {
    SetLanguage(L"de");
    LoadVesk();
    EXPECT_THAT(m_log, ElementsAre("warning: Could not open locale string file 'plugins/VeskPlugin/locale/de.txt'"));
    EXPECT_EQ(Vesk().DisplayName(), L"Per-Scene Volume");
}

TEST_F(PluginTest, LanguageFileTextsReplaceEnglishOnesKeyByKey) {
    // The file has a UTF-8 byte order mark, a comment, CRLF and spaces around the equals sign,
    // none of which may end up in the text. It sets one key, so the description must stay English.
    std::ofstream(LocaleFolder() / "de.txt", std::ios::binary) << "\xEF\xBB\xBF# Deutsch\r\nPlugin.Name = Lautst\xC3\xA4rke je Szene\r\n";
    SetLanguage(L"de");
    LoadVesk();
    EXPECT_EQ(Vesk().DisplayName(), L"Lautst\u00e4rke je Szene");
    EXPECT_THAT(Vesk().Description(), HasSubstr(L"for every scene"));
    EXPECT_THAT(m_log, IsEmpty());
}

TEST_F(PluginTest, DialogShowsTheTextsOfTheHostLanguage) {
    SetLanguage(L"zh");
    LoadVesk();
    // An empty script is enough here: the record of the dialog keeps its texts after it has
    // closed.
    Configure({});
    ASSERT_TRUE(LastDialog());
    EXPECT_EQ(LastDialog()->caption, L"分场景音量设置");
    EXPECT_EQ(LastDialog()->controls.at(0).text, L"为每个场景分别记住麦克风和桌面音量");
    EXPECT_EQ(LastDialog()->controls.at(1).text, L"OK");
}

TEST_F(PluginTest, WithoutAnyStringFileThePluginStillLoads) {
    fs::remove_all(LocaleFolder());
    SetLanguage(L"zh");
    LoadVesk();
    // One log line for each of the two files that could not be opened, en.txt and zh.txt.
    EXPECT_EQ(m_log.size(), 2u);
    // A key without a text is shown as the key itself.
    EXPECT_EQ(Vesk().DisplayName(), L"Plugin.Name");
}

TEST_F(PluginTest, UnloadFreesTheStringTableAndLeavesNamesSafe) {
    // Counted before loading, so that equality after the unload shows that everything the plug-in
    // allocated was freed.
    const std::size_t before = LiveAllocations();
    LoadVesk();
    EXPECT_GT(LiveAllocations(), before);
    m_host.UnloadAll();
    EXPECT_EQ(LiveAllocations(), before);
}

struct StoredFlagCase {
    std::string stored;
    bool checked;
};
void PrintTo(const StoredFlagCase& named, std::ostream* out) { *out << "VeskEnabled=" << named.stored; }

class StoredFlagTest : public PluginTest, public ::testing::WithParamInterface<StoredFlagCase> {};

// The stored value is compared with 1 and not taken as a truth value: 2 and -1 leave the box
// clear, as does text that is no number.
TEST_P(StoredFlagTest, OnlyOneMeansEnabled) {
    WriteSettings("[General]\nVeskEnabled=" + GetParam().stored + "\n");
    LoadVesk();
    // Cancel ends the dialog without saving, so the box shows what was read from the file.
    EXPECT_EQ(Configure({{DialogEvent::Kind::Press, IDCANCEL}}), IDCANCEL);
    ASSERT_TRUE(LastDialog());
    EXPECT_EQ(BoxChecked(*LastDialog()), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredFlagTest,
                         ::testing::Values(StoredFlagCase{"1", true}, StoredFlagCase{"0", false},
                                           StoredFlagCase{"2", false}, StoredFlagCase{"-1", false},
                                           StoredFlagCase{"yes", false}));

class OkWithoutChangeTest : public PluginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OkWithoutChangeTest, WritesTheFlagAgainAndNeitherEnablesNorDisables) {
    const bool enabled = GetParam();
    WriteSettings(std::string("[General]\nVeskEnabled=") + (enabled ? "1" : "0") + "\n");
    // With a current scene, an unwanted enable or disable would have something to work on and
    // would show in the calls below.
    SetCurrentScene(L"Game");
    LoadVesk();
    ClearCalls();

    EXPECT_EQ(Configure({{DialogEvent::Kind::Press, IDOK}}), IDOK);

    // OK writes the same value once, even though nothing changed.
    EXPECT_THAT(Calls("ConfigFile::Set"),
                ElementsAre(std::string("ConfigFile::SetInt(\"General\", \"VeskEnabled\", ") + (enabled ? "1" : "0") + ")"));
    EXPECT_THAT(Calls("OBSGet"), IsEmpty());
    EXPECT_THAT(VolumeCalls(), IsEmpty());
    EXPECT_THAT(Calls("XElement"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothStates, OkWithoutChangeTest, ::testing::Bool());

TEST_F(PluginTest, CancelChangesNothing) {
    WriteSettings("[General]\nVeskEnabled=0\n");
    LoadVesk();
    ClearCalls();
    // The box is ticked before Cancel, so there is a change that must be thrown away.
    EXPECT_EQ(Configure({{DialogEvent::Kind::Check, 1001}, {DialogEvent::Kind::Press, IDCANCEL}}), IDCANCEL);
    EXPECT_EQ(Settings(), "[General]\nVeskEnabled=0\n");
    EXPECT_THAT(VolumeCalls(), IsEmpty());
    // Opened again with no user action, the dialog ends as cancelled; its box shows that the tick
    // was not kept in memory either.
    EXPECT_EQ(Configure({}), IDCANCEL);
    ASSERT_TRUE(LastDialog());
    EXPECT_FALSE(BoxChecked(*LastDialog()));
}

TEST_F(PluginTest, UnopenableSettingsStartDisabledAndKeepTheSnapshotForTheSession) {
    fs::create_directories(SettingsFile());  // a folder where the file should be
    SetDesktop({0.5f, false});
    LoadVesk();
    EXPECT_THAT(m_log, ElementsAre(HasSubstr("could not open configuration file")));
    Configure({{DialogEvent::Kind::Press, IDOK}});
    ASSERT_TRUE(LastDialog());
    EXPECT_FALSE(BoxChecked(*LastDialog()));

    // Enabling takes the snapshot while the desktop level is 0.5. The level then moves to 0.9, and
    // disabling must bring back 0.5, although the settings file cannot hold anything. The
    // microphone, which this test does not set, goes back to 1.
    Configure(PressOk(true));
    SetDesktop({0.9f, false});
    ClearCalls();
    Configure(PressOk(false));
    EXPECT_THAT(VolumeCalls(), ElementsAre("OBSSetDesktopVolume(0.5, true)", "OBSSetMicVolume(1, true)"));
}
