/*
 * Presses keys and buttons on a virtual X display and checks that the recorder marks for the
 * hotkey in the profile and for no other. The display is started before the recorder and goes
 * after it. UseHotkey writes a code to the profile and has the recorder read it, Press turns the
 * same code into input the display can send, and the tests count the mark messages that arrive.
 * What cannot be observed has to appear in the error log instead.
 */
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HotkeyWatch.h"
#include "protocol/StorableKeys.h"
#include "KestroSrMessages.h"
#include "RecorderFixture.h"
#include "platform/linux/KeyPositions.h"
#include "tests/support/VirtualDisplay.h"
#include "platform/profile/Utf16.h"

namespace fs = std::filesystem;
using namespace recorder;

namespace {

class HotkeyWatchTest : public testing::Test, public RecorderFixture {
protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display->Running()) << "Xvfb did not start";
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there is no recorder. The
        // recorder goes before the display so that it does not lose its server while still
        // running.
        if (recorder) recorder->Terminate();
        recorder.reset();
        display.reset();
    }
    // The tests press the key or read the error log right after this returns, so the new hotkey
    // must be in force by the time the recorder answers.
    void UseHotkey(int code) {
        WriteProfile(u"Publish", u"StartStreamHotkey", text::FromUtf8(std::to_string(code)));
        EXPECT_EQ(SendToRecorder(protocol::WM_RECORDER_SETTINGS_CHANGED), 0);
    }
    // Tries a mouse button first, then a keysym, and last the place of the key on the keyboard,
    // for codes that have no keysym. False means that the code cannot be pressed at all on this
    // display.
    bool Press(int code) {
        if (const auto button = ButtonOfVirtualKey(code)) return display->PressButton(*button);
        if (const auto keysyms = KeysymsOfVirtualKey(code); !keysyms.empty()) return display->PressKey(keysyms.front());
        const auto places = platform_linux::PositionsOfVirtualKey(static_cast<unsigned>(code));
        return !places.empty() && display->PressKeycode(places.front());
    }
    // Empty when the log does not exist yet, so a search for a report finds nothing.
    std::string ErrorLog() const {
        std::ifstream file(errorLog);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<VirtualDisplay> display;
    // May use install here because the base class RecorderFixture is built before this member.
    fs::path errorLog = install.Root() / "recorder-errors.txt";
};

// Takes the first keysym of each key because Press sends the first one too. Codes without a
// keysym, such as mouse buttons, are left out.
std::vector<unsigned long> FirstKeysymsOfTheTable() {
    std::vector<unsigned long> keysyms;
    for (const auto& key : protocol::StorableKeys())
        if (const auto all = KeysymsOfVirtualKey(key.code); !all.empty()) keysyms.push_back(all.front());
    return keysyms;
}

}  // namespace

TEST_F(HotkeyWatchTest, EveryStorableHotkeyMarksAndStillReachesTheFocusedProgram) {
    // A keyboard with every key of the table (the server's default layout lacks F13 to F24).
    ASSERT_TRUE(display->AddKeysToLayout(FirstKeysymsOfTheTable()));
    // Takes the focus and counts what it receives, to show that watching a key does not swallow
    // it.
    FocusedWindow game;
    ASSERT_TRUE(StartRecorder(errorLog));
    int marks = 0;
    for (const auto& key : protocol::StorableKeys()) {
        UseHotkey(key.code);
        ASSERT_TRUE(Press(key.code)) << key.name << " cannot be pressed";
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == marks + 1; }, std::chrono::seconds(10)))
            << key.name << " (" << key.code << ") did not mark";
        // Counted anew instead of adding one, so a key that failed to mark does not make the keys
        // after it fail as well.
        marks = Count(protocol::WM_RECORDER_MARK);
    }
    EXPECT_EQ(game.PressesOf(XK_space), 1) << "the watched key was not taken from the focused window";
    EXPECT_EQ(game.PressesOf(XK_a), 1);
    EXPECT_EQ(ErrorLog().find("cannot be observed"), std::string::npos) << ErrorLog();
}

TEST_F(HotkeyWatchTest, OnlyTheCurrentHotkeyMarksAndRepeatsOfItDoNot) {
    ASSERT_TRUE(StartRecorder(errorLog));
    UseHotkey(0x20);
    // Another key and another button before the hotkey: had either marked, the count of 1 below
    // would not hold.
    ASSERT_TRUE(display->PressKey(XK_a));
    ASSERT_TRUE(display->PressButton(2));
    FocusedWindow game;
    // Held for 1.5 s so that the server repeats the key. The window sees several presses, but the
    // recorder must mark once.
    ASSERT_TRUE(display->PressKey(XK_space, std::chrono::milliseconds(1500)));
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 1; }));
    EXPECT_GT(game.PressesOf(XK_space), 1) << "the server repeated the held key";
    // Code 4 is the middle mouse button, which X numbers 2. Of the three presses that follow, the
    // old hotkey and button 1 must not mark, which leaves 1 + 1 = 2.
    UseHotkey(4);
    ASSERT_TRUE(display->PressKey(XK_space));
    ASSERT_TRUE(display->PressButton(1));
    ASSERT_TRUE(display->PressButton(2));
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 2; }));
    // PumpUntil stops as soon as the count is 2, so this extra time lets a wrong third mark
    // arrive.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(protocol::WM_RECORDER_MARK), 2);
}

TEST_F(HotkeyWatchTest, OnACyrillicLayoutTheLettersAndTheKeysBetweenThemMarkByTheirUsPlace) {
    // Where a US keyboard has q and ; this layout types Cyrillic only; no key types a Latin q.
    ASSERT_TRUE(display->MapKey(24, {XK_Cyrillic_shorti, XK_Cyrillic_SHORTI}));
    ASSERT_TRUE(display->MapKey(47, {XK_Cyrillic_zhe, XK_Cyrillic_ZHE}));
    ASSERT_TRUE(StartRecorder(errorLog));
    PumpFor(std::chrono::milliseconds(200));
    int marks = 0;
    // 0x51 is the code of Q and 0xBA that of the semicolon key on a US keyboard.
    for (const int code : {0x51, 0xBA}) {
        UseHotkey(code);
        // Naming the Cyrillic letter makes the display press the remapped key, the one in the
        // place where a US keyboard has the hotkey.
        ASSERT_TRUE(display->PressKey(code == 0x51 ? XK_Cyrillic_shorti : XK_Cyrillic_zhe));
        EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == marks + 1; }, std::chrono::seconds(10)))
            << code << " did not mark\n" << ErrorLog();
        marks = Count(protocol::WM_RECORDER_MARK);
    }
    EXPECT_EQ(ErrorLog().find("cannot be observed"), std::string::npos) << ErrorLog();
}

TEST_F(HotkeyWatchTest, AValueThatCannotBeObservedIsReportedWithItsName) {
    // 0x7C is 124, a real key that the layout lacks; 300 lies outside the one-byte range of key
    // codes; 0 is no key.
    const struct {
        int code;
        const char* report;
    } cases[] = {
        {0x7C, "the start hotkey 124 (F13) cannot be observed: the keyboard layout has no such key"},
        {300, "the start hotkey 300 (Unknown) cannot be observed: it is no key or button"},
        {0, "the start hotkey 0 (Unknown) cannot be observed"},
    };
    WriteProfile(u"Publish", u"StartStreamHotkey", u"124");
    ASSERT_TRUE(StartRecorder(errorLog));
    for (const auto& c : cases) {
        UseHotkey(c.code);
        // The whole log is searched, so for 124, already in the profile at the start, a report
        // made while starting counts too.
        EXPECT_NE(ErrorLog().find(c.report), std::string::npos) << ErrorLog();
    }
    // A layout that gains the key later makes the value observable without a new notice.
    UseHotkey(0x7C);
    ASSERT_TRUE(display->AddKeysToLayout({XK_F13}));
    // Leaves the recorder time to learn of the changed layout before the key is pressed.
    PumpFor(std::chrono::milliseconds(200));
    ASSERT_TRUE(display->PressKey(XK_F13));
    EXPECT_TRUE(PumpUntil([&] { return Count(protocol::WM_RECORDER_MARK) == 1; }, std::chrono::seconds(10))) << ErrorLog();
}
