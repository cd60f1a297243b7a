// The host library's own promises that the plug-in relies on.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "tests/support/TempInstallation.h"
#include "recorder/obsapi/OBSApi.h"
#include "recorder/obsapi/PluginHost.h"

using namespace obs_host;

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    // Binary mode keeps the line ends as they are stored, so the comparison with the expected text
    // would show a leftover \r.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

TEST(ConfigFileTest, KeepsOtherLinesAndFindsKeysWithoutRegardToCase) {
    TempInstallation install;
    // The input has CRLF line ends, spaces around one equals sign, and a section and key in other
    // letter case than the calls below use.
    std::ofstream("settings.ini", std::ios::binary) << "# kept\r\n[general]\r\nveskenabled = 7\r\n\r\n[Other]\r\nA=1\r\n";
    ConfigFile config;
    ASSERT_TRUE(config.Open(L"settings.ini", false));
    EXPECT_EQ(config.GetInt(L"General", L"VeskEnabled", 0), 7);
    config.SetInt(L"General", L"VeskEnabled", 1);
    config.SetFloat(L"General", L"PrevMicVolume", 0.1f);
    config.SetFloat(L"New", L"Level", -2.5f);
    // A changed key keeps its stored spelling but loses the spaces around the equals sign. A new
    // key goes behind the last key of its section, before the blank line, and a new section goes
    // to the end. CRLF becomes LF throughout.
    EXPECT_EQ(ReadFile("settings.ini"),
              "# kept\n[general]\nveskenabled=1\nPrevMicVolume=0.1\n\n[Other]\nA=1\n[New]\nLevel=-2.5\n");

    ConfigFile reread;
    ASSERT_TRUE(reread.Open(L"settings.ini", false));
    EXPECT_FLOAT_EQ(reread.GetFloat(L"GENERAL", L"prevmicvolume", 9.0f), 0.1f);
    // A missing key and a missing section both give back the default that was passed in.
    EXPECT_EQ(reread.GetInt(L"Other", L"Missing", 4), 4);
    EXPECT_EQ(reread.GetInt(L"Missing", L"A", 5), 5);
}

TEST(ConfigFileTest, MissingFileIsCreatedOnlyWhenAsked) {
    TempInstallation install;
    ConfigFile config;
    EXPECT_FALSE(config.Open(L"absent.ini", false));
    EXPECT_FALSE(std::filesystem::exists("absent.ini"));
    EXPECT_TRUE(config.Open(L"created.ini", true));
    EXPECT_TRUE(std::filesystem::exists("created.ini"));
}

namespace {

// Handles no message and ends no dialog, so a dialog run with it can only be closed by the host.
INT_PTR IgnoreEverything(HWND, UINT, WPARAM, LPARAM) { return false; }

const DialogControl kControls[] = {{1001, ControlKind::AutoCheckBox, L"Box"}};
const DialogTemplate kTemplates[] = {{7, L"Caption", 10, 10, L"MS Shell Dlg", 8, kControls, 1}};
const ResourceTable kModule = {kTemplates, 1};

}  // namespace

TEST(DialogRunnerTest, DialogThatNeverEndsIsClosedWithMinusOne) {
    ResetHost();
    std::vector<std::string> log;
    // The sink refers to the local log, so it must not be called once this test has returned.
    SetLogSink([&log](const std::string& line) { log.push_back(line); });
    // Control 99 is not in the template, so pressing it cannot end the dialog; the tick on 1001
    // must still be recorded.
    ScriptNextDialog({{DialogEvent::Kind::Check, 1001}, {DialogEvent::Kind::Press, 99}});

    EXPECT_EQ(OBSDialogBox(&kModule, 7, nullptr, IgnoreEverything, 0), -1);
    ASSERT_TRUE(LastDialog());
    EXPECT_TRUE(LastDialog()->controls.at(0).checked);
    // The module has template 7 alone, so asking for 8 fails with the same -1 as a dialog that
    // does not end.
    EXPECT_EQ(OBSDialogBox(&kModule, 8, nullptr, IgnoreEverything, 0), -1);
    EXPECT_EQ(log.size(), 3u);
    ResetHost();
}
