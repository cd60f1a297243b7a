/*
 * Takes SettingsEditor through the life of a settings dialog: Open reads the recorder profile into
 * the values to show, arrows and key captures change what the editor holds, and Save writes the
 * profile and then sends the recorder window a message. The interval and the captured start hotkey
 * live in the editor, while the folder, both switches and the record mode are handed to Save by
 * the caller. Profiles, system information and desktop are test doubles, so tests can compare
 * exact texts and messages.
 */
#include "KESTROUI/settings/SettingsEditor.h"

#include <gtest/gtest.h>

#include <limits>

#include "KESTROUI/settings/SettingsFiles.h"
#include "protocol/KeyNames.h"
#include "protocol/RecorderMessages.h"
#include "protocol/StorableKeys.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/MemoryProfiles.h"

namespace fs = std::filesystem;
using settings::KeyMessage;
using settings::RecordModeChoice;

namespace {

class SettingsEditorTest : public testing::Test {
protected:
    void WriteProfile(const std::string& text) { m_profiles.SetText(RecorderProfile(), text); }
    std::string Profile() const { return m_profiles.Text(RecorderProfile()); }
    // The default text tells a key that was never written from one with an empty value.
    std::u16string Value(const char16_t* section, const char16_t* key) const {
        return m_profiles.GetString(RecorderProfile(), section, key, u"(missing)", ports::kTextBufferUnits);
    }
    fs::path RecorderProfile() const { return m_settings.FileOf(settings::kRecorderProfile); }
    // The lambda runs when a message is sent to this window and keeps the profile as it is at that
    // moment. Call this before Save; without it there is no recorder to tell.
    ports::WindowId AddRecorder() {
        return m_desktop.AddForeignWindow(protocol::kRecorderWindowClass, u"KestroSr", [this](const auto&) {
            // What the recorder reads when told: Save has written everything before it tells.
            m_seenByRecorder = Profile();
            return std::optional<std::int64_t>(0);
        });
    }

    // The order counts: m_settings is built from m_profiles, and m_editor from the three members
    // before it.
    MemoryProfiles m_profiles;
    const settings::SettingsFiles m_settings{m_profiles, settings::Installation("/vomicam")};
    FixedSystemInfo m_system{"/drive"};
    FakeDesktop m_desktop;
    settings::SettingsEditor m_editor{m_settings, m_system, m_desktop};
    std::string m_seenByRecorder;
};

TEST_F(SettingsEditorTest, OpeningShowsTheProfileOrTheDefaults) {
    // The folder shown when the profile has no SavePath. It ends with the separator, as a folder
    // taken from a stored path does: /v/clips/k.mp4 shows /v/clips and the separator.
    const std::u16string kestroTemp = settings::TextOf(fs::path("/drive") / "kestroTemp") + settings::kSeparator;
    const struct {
        const char* profile;
        // Without a stored mode Replay is shown, 1 gives AdvanceRecording, and 2, 7 and -1 all
        // give SmartRecording. An interval too large for an int shows 2147483647, and a hotkey
        // without a name shows Unknown.
        settings::SettingsShown shown;
    } cases[] = {
        {"", {kestroTemp, u"1", u"2", false, u"48", true, RecordModeChoice::Replay}},
        {"[Publish]\nSavePath=/v/clips/k.mp4\nStartStreamHotkey=4\nStopStreamHotkey=101\n"
         "[AutoStop]\nBoolAutoStop=1\n[AutoDelete]\nIsTrue=0\nAutoDeleteTime=0\n[RecordMode]\nnRecordMode=1\n",
         {u"/v/clips" + std::u16string(1, settings::kSeparator), u"鼠标中键", u"5", true, u"0", false, RecordModeChoice::AdvanceRecording}},
        {"[Publish]\nStartStreamHotkey=49abc\nStopStreamHotkey=-5\n[RecordMode]\nnRecordMode=2\n",
         {kestroTemp, u"1", u"Unknown", false, u"48", true, RecordModeChoice::SmartRecording}},
        {"[Publish]\nStartStreamHotkey=3\n[AutoDelete]\nAutoDeleteTime=99999999999\n[RecordMode]\nnRecordMode=7\n",
         {kestroTemp, u"Control+Break ", u"2", false, u"2147483647", true,
          RecordModeChoice::SmartRecording}},
        {"[RecordMode]\nnRecordMode=-1\n",
         {kestroTemp, u"1", u"2", false, u"48", true, RecordModeChoice::SmartRecording}},
    };
    for (const auto& c : cases) {
        WriteProfile(c.profile);
        const settings::SettingsShown shown = m_editor.Open();
        EXPECT_EQ(shown.saveFolder, c.shown.saveFolder) << c.profile;
        EXPECT_EQ(shown.startHotkeyName, c.shown.startHotkeyName) << c.profile;
        EXPECT_EQ(shown.stopHotkeyName, c.shown.stopHotkeyName) << c.profile;
        EXPECT_EQ(shown.autoStop, c.shown.autoStop) << c.profile;
        EXPECT_EQ(shown.interval, c.shown.interval) << c.profile;
        EXPECT_EQ(shown.autoDelete, c.shown.autoDelete) << c.profile;
        EXPECT_EQ(shown.recordMode, c.shown.recordMode) << c.profile;
        // Reading a hotkey must not count as changing it, or Save would rewrite the stored text.
        EXPECT_FALSE(m_editor.StartChanged());
    }
}

TEST_F(SettingsEditorTest, SavingAtOnceRewritesTheValuesReadAndLeavesHotkeyAndPathAlone) {
    // The blank before 49 is the probe: writing the hotkey again would drop it. SavePath lies
    // outside the default folder for the same reason, while the other values come back as the same
    // text.
    const std::string before =
        "[Publish]\nStartStreamHotkey= 49\nSavePath=/elsewhere/x.mp4\nStopStreamHotkey=50\n"
        "[AutoDelete]\nIsTrue=1\nAutoDeleteTime=48\n[RecordMode]\nnRecordMode=2\n[AutoStop]\nBoolAutoStop=0\n";
    WriteProfile(before);
    AddRecorder();
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.Save({shown.saveFolder, shown.autoStop, shown.autoDelete, shown.recordMode});
    EXPECT_EQ(Profile(), before);
    ASSERT_EQ(m_desktop.SentMessages().size(), 1u);
    EXPECT_EQ(m_desktop.SentMessages()[0].message, 0x52Au);
    EXPECT_EQ(m_desktop.SentMessages()[0].wParam, 0u);
    EXPECT_EQ(m_desktop.SentMessages()[0].lParam, 0u);
}

TEST_F(SettingsEditorTest, SaveWritesTheControlsThenTellsTheRecorder) {
    AddRecorder();
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.OnIntervalArrow(-1);
    m_editor.CaptureKey(KeyMessage::KeyDown, 101);
    m_editor.Save({shown.saveFolder, true, false, RecordModeChoice::AdvanceRecording});
    // Compares the snapshot taken on the message, so a value written after it would be missing
    // here. The arrow took the default 48 to 49, and SavePath is absent because the folder was not
    // changed.
    EXPECT_EQ(m_seenByRecorder,
              "[AutoStop]\nBoolAutoStop=1\n\n[AutoDelete]\nIsTrue=0\nAutoDeleteTime=49\n\n"
              "[Publish]\nStartStreamHotkey=101\n\n[RecordMode]\nnRecordMode=1\n");
}

TEST_F(SettingsEditorTest, WithoutARecorderSaveStillWritesEverything) {
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.CaptureMiddleButton();
    m_editor.Save({shown.saveFolder, false, true, RecordModeChoice::SmartRecording});
    EXPECT_TRUE(m_desktop.SentMessages().empty());
    // The middle button is stored as code 4, in the same entry as a key.
    EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), u"4");
    EXPECT_EQ(Value(u"RecordMode", u"nRecordMode"), u"2");
    // The interval is written even though nobody touched it, so the default becomes a stored
    // value.
    EXPECT_EQ(Value(u"AutoDelete", u"AutoDeleteTime"), u"48");
}

// Open shows an unknown number as SmartRecording, but with None passed to Save the stored 9 must
// survive.
TEST_F(SettingsEditorTest, NoChosenModeWritesNoMode) {
    WriteProfile("[RecordMode]\nnRecordMode=9\n");
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.Save({shown.saveFolder, false, true, RecordModeChoice::None});
    EXPECT_EQ(Value(u"RecordMode", u"nRecordMode"), u"9");
}

TEST_F(SettingsEditorTest, AChangedFolderFieldIsWrittenWithTheFileName) {
    WriteProfile("[Publish]\nSavePath=/a/b/kestro.mp4\n");
    m_editor.Open();
    // The field holds a folder with its separator and no file name, so Save has to add one: /c/
    // becomes /c/kestro.mp4.
    m_editor.Save({u"/c/", false, true, RecordModeChoice::Replay});
    EXPECT_EQ(Value(u"Publish", u"SavePath"), u"/c/kestro.mp4");
}

// Up adds one and stops at the largest int instead of overflowing. Down takes one off just while
// the value is above 1, so 0 and -3 stay as stored, yet up still leads from 0 to 1. Changes other
// than -1 and 1 do nothing.
TEST_F(SettingsEditorTest, IntervalArrows) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* stored;
        std::vector<int> changes;  // -1 is the up arrow, +1 the down arrow
        int counter;
        const char16_t* lastShown;  // nullptr: the last change showed nothing new
    } cases[] = {
        {"1", {1}, 1, nullptr},
        {"2", {1, 1}, 1, nullptr},
        {"48", {-1, -1, -1}, 51, u"51"},
        {"48", {1}, 47, u"47"},
        {"0", {1}, 0, nullptr},
        {"0", {-1}, 1, u"1"},
        {"-3", {1}, -3, nullptr},
        {"2147483646", {-1}, kMax, u"2147483647"},
        {"2147483647", {-1}, kMax, nullptr},
        {"2147483647", {-1, 1}, kMax - 1, u"2147483646"},
        {"48", {0}, 48, nullptr},
        {"48", {2}, 48, nullptr},
        {"48", {-2}, 48, nullptr},
    };
    for (const auto& c : cases) {
        WriteProfile(std::string("[AutoDelete]\nAutoDeleteTime=") + c.stored + "\n");
        const settings::SettingsShown shown = m_editor.Open();
        std::optional<std::u16string> last;
        // Keeps the answer to the last change alone: from 2, the first down arrow gives 1 and the
        // second gives nothing, so nothing is expected.
        for (int change : c.changes) last = m_editor.OnIntervalArrow(change);
        EXPECT_EQ(m_editor.Interval(), c.counter) << c.stored;
        EXPECT_EQ(last.has_value(), c.lastShown != nullptr) << c.stored;
        if (last && c.lastShown) {
            EXPECT_EQ(*last, c.lastShown) << c.stored;
        }
        // The counter is saved as it stands, even where it is below the range the arrows reach: -3
        // is written back as -3.
        m_editor.Save({shown.saveFolder, false, true, RecordModeChoice::Replay});
        // Copying char by char into UTF-16 is enough, as the text has just ASCII digits and
        // perhaps a minus sign.
        const std::string digits = std::to_string(c.counter);
        EXPECT_EQ(Value(u"AutoDelete", u"AutoDeleteTime"), std::u16string(digits.begin(), digits.end())) << c.stored;
    }
}

// A missing name does not prevent a capture: 186 and 135 show Unknown and are kept. System key
// messages are refused, and so are 121, whose name is F10, and the codes 1, 7 and 300. Code 4 is
// taken here too, as if the middle button had been captured.
TEST_F(SettingsEditorTest, CaptureShowsTheNameAndKeepsTheCode) {
    const struct {
        KeyMessage message;
        int code;
        const char16_t* name;  // nullptr: not captured
    } cases[] = {
        {KeyMessage::KeyDown, 49, u"1"},
        {KeyMessage::KeyDown, 53, u"5"},
        {KeyMessage::KeyDown, 101, u"5"},
        {KeyMessage::KeyDown, 65, u"A"},
        {KeyMessage::KeyDown, 9, u"TAB"},
        {KeyMessage::KeyDown, 13, u"ENTER"},
        {KeyMessage::KeyDown, 27, u"ESC"},
        {KeyMessage::KeyDown, 17, u"CTRL"},
        {KeyMessage::KeyDown, 16, u"SHIFT"},
        {KeyMessage::KeyDown, 32, u"SPACEBAR"},
        {KeyMessage::KeyDown, 127, u"F16"},
        {KeyMessage::KeyDown, 192, u"~"},
        {KeyMessage::KeyDown, 186, u"Unknown"},
        {KeyMessage::KeyDown, 135, u"Unknown"},
        {KeyMessage::SystemKeyDown, 65, nullptr},
        {KeyMessage::SystemKeyDown, 121, nullptr},
        {KeyMessage::KeyDown, 121, nullptr},
        {KeyMessage::KeyDown, 4, u"鼠标中键"},
        {KeyMessage::KeyDown, 1, nullptr},
        {KeyMessage::KeyDown, 7, nullptr},
        {KeyMessage::KeyDown, 300, nullptr},
    };
    for (const auto& c : cases) {
        // A new editor for each case, so StartChanged can speak of this capture alone.
        settings::SettingsEditor editor(m_settings, m_system, m_desktop);
        editor.Open();
        const auto shown = editor.CaptureKey(c.message, c.code);
        ASSERT_EQ(shown.has_value(), c.name != nullptr) << c.code;
        EXPECT_EQ(editor.StartChanged(), c.name != nullptr) << c.code;
        if (!c.name) continue;
        EXPECT_EQ(*shown, c.name) << c.code;
        const std::string digits = std::to_string(c.code);
        // The name is not enough to check: 53 and 101 both show 5, and the pending code is what
        // tells them apart.
        EXPECT_EQ(editor.PendingStart(), std::u16string(digits.begin(), digits.end())) << c.code;
    }
}

TEST_F(SettingsEditorTest, EveryStorableKeyIsCapturedWithItsName) {
    for (const protocol::StorableKey& key : protocol::StorableKeys()) {
        settings::SettingsEditor editor(m_settings, m_system, m_desktop);
        editor.Open();
        // A refused key gives an empty optional, which equals no string, so a storable key that
        // capture turns away fails here as well.
        EXPECT_EQ(editor.CaptureKey(KeyMessage::KeyDown, key.code),
                  protocol::KeyNameOf(key.code, protocol::KeyNameVariant::SettingsDialog))
            << key.name;
    }
}

// Each accepted capture replaces the one before: 17, then the middle button, then 49. The system
// key between them is refused, and Save writes a single value.
TEST_F(SettingsEditorTest, TheLastCaptureBeforeSaveWins) {
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.CaptureKey(KeyMessage::KeyDown, 17);
    EXPECT_EQ(m_editor.CaptureMiddleButton(), u"鼠标中键");
    m_editor.CaptureKey(KeyMessage::SystemKeyDown, 70);
    m_editor.CaptureKey(KeyMessage::KeyDown, 49);
    m_editor.Save({shown.saveFolder, false, true, RecordModeChoice::Replay});
    EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), u"49");
}

TEST_F(SettingsEditorTest, OpeningAgainForgetsAnEarlierCapture) {
    m_editor.Open();
    m_editor.CaptureKey(KeyMessage::KeyDown, 70);
    // Opening again drops the pending 70. The profile had no start hotkey, so the entry must still
    // be absent after Save, without even the default written.
    const settings::SettingsShown shown = m_editor.Open();
    m_editor.Save({shown.saveFolder, false, true, RecordModeChoice::Replay});
    EXPECT_EQ(Value(u"Publish", u"StartStreamHotkey"), u"(missing)");
}

}  // namespace
