// The plug-in on Linux: numbers under a process locale that writes a decimal comma (compiled
// into the build tree), and the library's dynamic symbols.
#include <gmock/gmock.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "PluginFixture.h"

using namespace obs_host;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Sets the process locale for one test and puts the classic one back.
class ProcessLocale {
public:
    // LOCPATH has to be set before setlocale, because the C library looks there for the compiled
    // locale. When setlocale cannot find the name it returns null and changes nothing, and IsSet
    // then reports false.
    explicit ProcessLocale(const char* name) {
        setenv("LOCPATH", DECIMAL_COMMA_LOCALES, 1);
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
};

}  // namespace

TEST_F(PluginTest, DecimalCommaLocaleKeepsTheSnapshotExact) {
    ProcessLocale germanNumbers("de_DE.UTF-8");
    ASSERT_TRUE(germanNumbers.IsSet()) << "the test locale was not built";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    // A locale that printed "0.5" here would let the rest of the test pass without ever meeting a
    // comma.
    ASSERT_STREQ(printed, "0,5") << "the locale does not write a decimal comma";

    SetDesktop({0.5f, false});
    SetMic({0.25f, true});
    LoadVesk();
    Configure(PressOk(true));
    EXPECT_THAT(Settings(), HasSubstr("PrevDesktopVolume=0.5\n"));
    EXPECT_THAT(Settings(), HasSubstr("PrevMicVolume=0.25\n"));

    // After the reload, disabling has to restore the levels from the settings text. A parse bound
    // to the locale would stop at the point in "0.5" and give 0.
    UnloadVesk();
    LoadVesk();
    ClearCalls();
    Configure(PressOk(false));
    EXPECT_THAT(VolumeCalls(),
                ElementsAre("OBSSetDesktopVolume(0.5, true)", "OBSSetMicVolume(0.25, true)", "OBSToggleMicMute()"));
}

TEST(VeskPluginLibrary, ExportsExactlyTheEightEntryPoints) {
    const std::string command = "nm -D --defined-only '" + std::string(VESK_PLUGIN_DIR) + "/VeskPlugin.so'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char type = 0;
        char name[400] = {};
        // %*s skips the address and is not counted, so 2 means that both the type and the name
        // were read. T, D and B are global code, data and zeroed data; weak symbols have other
        // letters and are passed over.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'D' || type == 'B'))
            exported.insert(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    // Comparing whole sets fails on an extra export as well as on a missing one.
    EXPECT_EQ(exported, (std::set<std::string>{"ConfigPlugin", "GetPluginDescription", "GetPluginName", "LoadPlugin",
                                               "OnDesktopVolumeChanged", "OnMicVolumeChanged", "OnSceneSwitch",
                                               "UnloadPlugin"}));
}
