// The installed program from outside, offscreen, with a fresh home: what a first start leaves,
// the single-instance rules, the automatic login against an independent service that checks
// every signature, and the system close.
#include <QGuiApplication>
#include <QScreen>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "KESTROUI/app/CKESTROUIApp.h"
#include "KESTROUI/app/MainWindow.h"
#include "KESTROUI/service/Login.h"
#include "KESTROUI/service/Md5.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/InstanceLock.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/profile/Utf16.h"
#include "tests/support/Loopback.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempInstallation.h"


namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The default makes an absent key read as "<missing>", which a comparison can tell from a key that
// is there but empty.
std::string RawValue(const fs::path& file, const char16_t* section, const char16_t* key) {
    return text::ToUtf8(profile::GetPrivateProfileStringW(section, key, u"<missing>", profile::kWhole, file));
}

class InstalledProgram : public testing::Test {
public:
    void SetUp() override {
        // Installed into this test's own folder, the current directory, as the player's is.
        ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", installation.Root().string()}), 0);
        // Has to be in place before a test starts the program, so that its requests go to this
        // test's loopback address.
        profile::WritePrivateProfileStringW(u"Service", u"Host", text::FromUtf8(host), installation.ConfigurationFile());
        // Opened on the installation's own runtime folder, so the test finds the windows of the
        // programs started there.
        desktop = platform_linux::LinuxDesktop::Open(installation.RuntimeFolder());
        ASSERT_TRUE(desktop);
    }
    void TearDown() override {
        // The log lies in the temporary installation, so a failed test prints it while the folder
        // still exists.
        if (HasFailure()) {
            std::ifstream log(installation.Root() / "program.log");
            std::cerr << "program.log:\n" << log.rdbuf() << "\n";
        }
        // These are children of the test, so they are waited for as well as killed; otherwise they
        // would stay behind as zombies.
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // Catches what has no entry in started, such as a recorder that outlived its program. Such
        // processes are known only by their working folder.
        for (int pid : ProcessesWorkingIn(installation.Root())) ::kill(pid, SIGKILL);
    }

    pid_t Start() {
        const pid_t pid = StartLogged("./KESTROUI", installation.Root() / "program.log");
        EXPECT_GT(pid, 0);
        started.push_back(pid);
        return pid;
    }
    // The exit status, or nothing when the program still runs at the end of the time.
    std::optional<int> ExitOf(pid_t pid, std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
        if (!ended) return std::nullopt;
        std::erase(started, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::optional<ports::WindowId> WaitForWindow(const std::u16string& className, const std::u16string& title) {
        std::optional<ports::WindowId> window;
        WaitUntil([&] { return (window = desktop->FindInstallationWindow(className, title)).has_value(); }, 30s);
        return window;
    }
    // The main window answers once its start-up is over and its event loop runs.
    bool MainWindowIsUp() {
        const auto window = WaitForWindow(u"", u"Vomicam");
        return window && desktop->SendMessage(*window, 0, 0, 0).has_value();
    }
    int WindowsTitledVomicam() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(installation.RuntimeFolder())) {
            if (entry.path().extension() != ".window") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("\ntitle Vomicam\n") != std::string::npos) ++count;
        }
        return count;
    }
    void StartService() {
        service = std::make_unique<StandInService>(
            host, installation.ConfigurationFile(),
            std::vector<StandInService::User>{{"player", UpperMd5("vomicam"), "召唤师"}},
            std::vector<std::string>{"--log-requests", "yes"});
    }
    // The WM_CLOSE of the system, through the desktop: the program ends well and leaves no
    // recorder and no capture behind.
    void CloseAndExpectAllGone(pid_t pid) {
        service.reset();  // it works in this folder too
        const auto window = WaitForWindow(u"", u"Vomicam");
        ASSERT_TRUE(window);
        desktop->SendMessage(*window, app::WM_CLOSE, 0, 0);
        EXPECT_EQ(ExitOf(pid, 15s), 0);
        EXPECT_TRUE(WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 10s))
            << "still running: " << Names(ProcessesWorkingIn(installation.Root()));
    }
    static std::string Names(const std::vector<int>& processes) {
        std::string names;
        for (const int process : processes) {
            std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
            std::string line;
            std::getline(stat, line);
            names += line.substr(0, 40) + "; ";
        }
        return names;
    }

    // The order of the members matters: settingsFiles is built from installation and profiles, so
    // both come first. Being first, the folder is also destroyed last, after the desktop and the
    // service.
    TempInstallation installation;
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    std::string host = LoopbackAddressForCurrentTest();
    std::unique_ptr<platform_linux::LinuxDesktop> desktop;
    std::unique_ptr<StandInService> service;
    // Children not yet reaped: Start adds to it and ExitOf removes from it.
    std::vector<pid_t> started;
};

TEST_F(InstalledProgram, AFirstStartPreparesTheProfileAndAsksTheServiceNothing) {
    StartService();
    const pid_t pid = Start();
    ASSERT_TRUE(MainWindowIsUp());
    EXPECT_TRUE(WaitForWindow(u"OBSWindowClass", u""));

    // Qt keeps references to argc and argv, so they must live at least as long as the application
    // object.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    const QGuiApplication gui(argc, argv);
    // size() is in logical pixels: 400 at a ratio of 2 stands for 800 physical ones, and the
    // profile must hold the latter.
    const QSize screen = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    const fs::path profileFile = installation.RecorderProfile();
    EXPECT_EQ(RawValue(profileFile, u"Video", u"DisableAero"), "1");
    EXPECT_EQ(RawValue(profileFile, u"Video", u"BaseWidth"), std::to_string(screen.width()));
    EXPECT_EQ(RawValue(profileFile, u"Video", u"BaseHeight"), std::to_string(screen.height()));
    EXPECT_EQ(RawValue(profileFile, u"Publish", u"SavePath"),
              (installation.SystemDrive() / "kestroTemp/kestro.mp4").string());
    EXPECT_TRUE(fs::is_directory(installation.SystemDrive() / "kestroTemp"));
    EXPECT_EQ(RawValue(installation.MainStateFile(), u"07133396A7B8ED70", u"E79FD16E11498563"), "0");
    EXPECT_EQ(RawValue(installation.MainStateFile(), u"07133396A7B8ED70", u"F430F640F7D42037"), "0")
        << "the guide was shown once";
    // The service has been running since before the start, so silence means no request and not an
    // unreachable service. It must be read before the close below, which resets the service.
    EXPECT_EQ(service->Output(), "");
    EXPECT_TRUE(fs::is_regular_file("Help/help.chm"));

    CloseAndExpectAllGone(pid);
}

TEST_F(InstalledProgram, TheScreenSizeGoesToTheRecorderInPhysicalPixels) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QSize physical;
    {
        // Measured before the scale factor is set, and in a block so that this application object
        // is gone before the program starts.
        const QGuiApplication gui(argc, argv);
        physical = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    // Twice the pixels per point: half the logical size, the same physical one.
    setenv("QT_SCALE_FACTOR", "2", 1);
    // The child inherits the factor when it starts, so it can be taken out of the test's own
    // environment right afterwards.
    const pid_t pid = Start();
    unsetenv("QT_SCALE_FACTOR");
    ASSERT_TRUE(MainWindowIsUp());
    // If the physical width is 800, the program sees 400 points at a ratio of 2 and must write
    // 800; storing the logical size would give 400.
    EXPECT_EQ(RawValue(installation.RecorderProfile(), u"Video", u"BaseWidth"), std::to_string(physical.width()));
    EXPECT_EQ(RawValue(installation.RecorderProfile(), u"Video", u"BaseHeight"), std::to_string(physical.height()));
    CloseAndExpectAllGone(pid);
}

TEST_F(InstalledProgram, ASecondStartExitsAtOnceWithoutAWindowOfItsOwn) {
    const pid_t first = Start();
    ASSERT_TRUE(MainWindowIsUp());
    const pid_t second = Start();
    // Status 0 matters as much as the speed: giving way to the running program is not an error.
    EXPECT_EQ(ExitOf(second, 2s), 0);
    EXPECT_EQ(WindowsTitledVomicam(), 1);
    CloseAndExpectAllGone(first);
}

// Another program's window titled "Vomicam" (a folder's window, the help viewer) is not ours.
TEST_F(InstalledProgram, AStrangersWindowTitledVomicamLetsTheProgramRun) {
    ASSERT_TRUE(desktop->RegisterWindow(u"CabinetWClass", u"Vomicam", {}));
    const pid_t program = Start();
    ASSERT_TRUE(MainWindowIsUp());
    EXPECT_EQ(WindowsTitledVomicam(), 2);
    EXPECT_TRUE(WaitForWindow(u"OBSWindowClass", u"")) << "its recorder runs";
    CloseAndExpectAllGone(program);
}

TEST_F(InstalledProgram, ARunningProgramOrAHeldLockKeepsTheProgramFromRunning) {
    const struct {
        const char* name;
        std::function<std::function<void()>(InstalledProgram&)> arrange;  // returns the undo
    } cases[] = {
        {"a start that holds the lock but has no title yet",
         [](InstalledProgram& t) {
             auto lock = std::shared_ptr<platform_linux::InstanceLock>(platform_linux::InstanceLock::TryTake(
                 t.installation.RuntimeFolder() / CKESTROUIApp::kInstanceLockFile));
             EXPECT_TRUE(lock);
             return std::function<void()>([lock]() mutable { lock.reset(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto undo = c.arrange(*this);
        const auto before = fs::last_write_time(installation.RecorderProfile());
        EXPECT_EQ(ExitOf(Start(), 2s), 0);
        EXPECT_FALSE(desktop->FindWindow(u"OBSWindowClass", u"")) << "no recorder was started";
        EXPECT_EQ(fs::last_write_time(installation.RecorderProfile()), before) << "nor the profile written";
        undo();
    }
}

// Started from another folder, the programs would take that folder's "./KestroSr", "./ffmpeg"
// and settings, whoever put them there: none of them runs at all.
TEST_F(InstalledProgram, StartedFromAnotherFolderNothingOfThatFolderRuns) {
    const fs::path elsewhere = installation.Root() / "elsewhere";
    fs::create_directories(elsewhere / "profiles");
    // Each planted script would leave a ".ran" file beside itself and then sleep, so having been
    // run shows even after the process is gone.
    for (const char* planted : {"KestroSr", "vomicam-jobs", "ffmpeg"}) {
        std::ofstream(elsewhere / planted) << "#!/bin/sh\ntouch \"$0.ran\"\nexec sleep 600\n";
        fs::permissions(elsewhere / planted, fs::perms::owner_all);
    }
    std::ofstream(elsewhere / "profiles/kestro.ini") << "[Publish]\nSavePath=planted\n";
    // The children inherit this folder as their working directory, which is the situation under
    // test; the programs themselves are named by their path in the installation.
    fs::current_path(elsewhere);
    const pid_t program = StartLogged(installation.Root() / "KESTROUI", elsewhere / "program.log");
    std::vector<std::pair<std::string, pid_t>> helpers;
    for (const char* helper : {"KestroSr", "vomicam-jobs"})
        helpers.emplace_back(helper, StartLogged(installation.Root() / helper, elsewhere / (std::string(helper) + ".log")));
    // Back to the installation at once, because the rest of the fixture uses it as the current
    // directory.
    fs::current_path(installation.Root());
    // Added by hand because the program was not started through Start. The helpers are left out,
    // as the loop below reaps them.
    started.push_back(program);

    for (const auto& [helper, pid] : helpers) {
        int status = -1;
        ASSERT_TRUE(WaitUntil([&, pid = pid] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10s)) << helper;
        // The helpers have nobody to ask, so they refuse with status 2 and say why in their log.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << helper;
        std::ifstream log(elsewhere / (helper + ".log"));
        const std::string said((std::istreambuf_iterator<char>(log)), {});
        EXPECT_NE(said.find("runs only with its installation folder"), std::string::npos) << helper << ": " << said;
    }
    // The program shows its box and waits for the player; meanwhile nothing of that folder ran.
    std::this_thread::sleep_for(3s);
    // With no time allowed this is a look, not a wait: no exit status means the program is still
    // running. It stays in started, and TearDown ends it.
    EXPECT_FALSE(ExitOf(program, 0ms)) << "it waits at its box";
    for (const char* planted : {"KestroSr", "vomicam-jobs", "ffmpeg"})
        EXPECT_FALSE(fs::exists(elsewhere / (std::string(planted) + ".ran"))) << planted;
    EXPECT_EQ(WindowsTitledVomicam(), 0);
    EXPECT_FALSE(desktop->FindWindow(u"OBSWindowClass", u""));
    std::ifstream profile(elsewhere / "profiles/kestro.ini");
    // The planted profile must be unchanged to the byte, which shows that nothing wrote settings
    // into the foreign folder.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(profile)), {}), "[Publish]\nSavePath=planted\n");
}

TEST_F(InstalledProgram, ARecorderThatDiedIsStartedAgainAndLeavesNoZombie) {
    const pid_t pid = Start();
    ASSERT_TRUE(MainWindowIsUp());
    ASSERT_TRUE(WaitForWindow(u"OBSWindowClass", u""));
    const auto recorders = [&] {
        std::vector<int> found;
        for (const int process : ProcessesWorkingIn(installation.Root())) {
            std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
            const std::string text((std::istreambuf_iterator<char>(stat)), {});
            // A stat line reads like "812 (KestroSr) S 1 ...", with Z as the state of a zombie.
            // Leaving zombies out keeps a killed recorder that is not yet reaped from counting as
            // a running one.
            if (text.find("(KestroSr) ") != std::string::npos && text.find(") Z ") == std::string::npos)
                found.push_back(process);
        }
        return found;
    };
    const auto first = recorders();
    ASSERT_EQ(first.size(), 1u);
    ::kill(first[0], SIGKILL);
    ASSERT_TRUE(WaitUntil([&] {
        const auto now = recorders();
        // Both conditions are needed: right after the kill the list may still show the old
        // process, or be empty.
        return now.size() == 1 && now[0] != first[0];
    }, 10s)) << "a new recorder runs";
    EXPECT_TRUE(WaitForWindow(u"OBSWindowClass", u"")) << "and its window is there for the next game";
    // A zombie keeps its folder in /proc until its parent waits for it, so the missing folder
    // proves the reaping.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(first[0]))) << "the dead one was reaped";
    CloseAndExpectAllGone(pid);
}

TEST_F(InstalledProgram, AutomaticLoginAsksOnceBeforeTheWindowAndTheCloseLogsOut) {
    StartService();
    {
        // Logs in from within the test, on the same configuration and settings files, so that the
        // program finds a stored login when it starts.
        Configuration configuration(installation.ConfigurationFile());
        platform_linux::IconvCodePages codePages(configuration);
        platform_linux::SodiumSecretBox box(platform_linux::SodiumSecretBox::UserKeyFile());
        StoredForms forms(settingsFiles, box, configuration);
        platform_linux::CurlHttpExchange exchange(configuration);
        ServiceClient client(configuration, codePages, forms, exchange);
        LoginState state(settingsFiles, forms);
        ScriptedMessageBox boxes;
        ASSERT_TRUE(LogIn(client, state, boxes, LoginInput{u"player", u"vomicam", true, true}).succeeded);
        // Resets the state this login left behind, so that the 1 read further down has to come
        // from the program's own automatic login.
        state.SetLoggedIn(false);
    }
    service->Output();  // the login above

    const pid_t pid = Start();
    ASSERT_TRUE(MainWindowIsUp());
    // Read as soon as the main window answers, so the request counted here was made during the
    // start-up.
    std::istringstream lines(service->Output());
    std::vector<std::string> autoLogins;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("request pcAutoLogin ", 0) == 0) autoLogins.push_back(line);
    ASSERT_EQ(autoLogins.size(), 1u);
    // rfind with position 0 matches only at the start of the line. The prefix covers both the HTTP
    // status 200 and the service's own errCode of 0.
    EXPECT_EQ(autoLogins[0].rfind(R"(request pcAutoLogin 200 {"errCode":"0")", 0), 0u) << autoLogins[0];
    EXPECT_EQ(RawValue(installation.MainStateFile(), u"07133396A7B8ED70", u"E79FD16E11498563"), "1");

    CloseAndExpectAllGone(pid);
    // The same value was 1 while the program ran, so the 0 is the work of the close.
    EXPECT_EQ(RawValue(installation.MainStateFile(), u"07133396A7B8ED70", u"E79FD16E11498563"), "0");
}

TEST_F(InstalledProgram, NeitherTheRecorderNorAnyChildKeepsTheLockOfAProgramThatDied) {
    // This program is killed with SIGKILL, so it gets no chance to release anything itself.
    const pid_t first = Start();
    ASSERT_TRUE(MainWindowIsUp());
    ASSERT_TRUE(WaitForWindow(u"OBSWindowClass", u""));
    ::kill(first, SIGKILL);
    // The status does not matter here; the call reaps the killed program, so that no zombie of it
    // remains.
    ExitOf(first, 5s);
    // The test depends on this: only with a child of the dead program still alive does the next
    // start show that no child holds the lock.
    ASSERT_TRUE(desktop->FindWindow(u"OBSWindowClass", u"")) << "the recorder outlives the program";

    const pid_t next = Start();
    EXPECT_TRUE(MainWindowIsUp()) << "the next start runs";
    CloseAndExpectAllGone(next);
}

TEST_F(InstalledProgram, AReinstallKeepsThePlayersProfileAndState) {
    // 113 differs from the default of 49 in kStartStreamHotkey, so a value lost in the reinstall
    // would not pass for a kept one.
    settingsFiles.WriteStartHotkey(113);
    settingsFiles.Write(settings::kShowGuide, 0);
    ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", installation.Root().string()}), 0);
    EXPECT_EQ(settingsFiles.ReadStartHotkey(), 113);
    EXPECT_EQ(settingsFiles.Read(settings::kShowGuide), 0);
    // Compared for equality, so one extra permission for the group or for others fails the test.
    EXPECT_EQ(fs::status(installation.MainStateFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Every file under a folder, by its path relative to it.
std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    // Directories are skipped, so an empty folder goes unnoticed. generic_string gives forward
    // slashes, as in the lists the result is compared with.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(entry.path().lexically_relative(folder).generic_string());
    return files;
}

TEST(Installation, HoldsOnlyWhatShipsAndTheStandInsGoToAFolderOfTheirOwn) {
    TempInstallation workspace;
    // Made absolute from the workspace, since the current directory is where the test's files
    // belong.
    const fs::path player = fs::absolute("player"), standins = fs::absolute("standins");
    ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", player.string()}), 0);
    // CMake installs a component that is excluded from the default installation only when it is
    // named, so the two runs must give separate sets.
    ASSERT_EQ(RunAndWait({"cmake", "--install", BuildDir().string(), "--prefix", standins.string(), "--component",
                          "standins"}),
              0);
    const std::set<std::string> ships = {
        "KESTROUI", "KestroSr", "vomicam-jobs", "ffmpeg", "libobsapi.so", "vomicam-send", "vomicam.ini",
        "install-desktop-entry.sh", "vomicam.png", "Help/help.chm", "profiles/kestro.ini",
        "VKS/1B9C3E4C1C9AB1FE.VKS", "VKS/75E5C56575CACA06.VKS", "VKS/B007ADF95506BE46.VKS",
        "VKS/B179E433BE77EB3D.VKS", "VKS/DIRECT/1.jpg", "VKS/DIRECT/2.jpg", "VKS/DIRECT/3.jpg",
        "VKS/DIRECT/4.jpg", "VKS/DIRECT/5.jpg", "plugins/VeskPlugin.so", "plugins/VeskPlugin/locale/en.txt",
        "plugins/VeskPlugin/locale/zh.txt"};
    // Equal sets mean that a missing file and an unexpected one both fail. A newly shipped file
    // has to be added to this list and to the document checked below.
    EXPECT_EQ(FilesUnder(player), ships);
    EXPECT_EQ(FilesUnder(standins),
              (std::set<std::string>{"LoLGame", "service-standin", "service-users.txt", "pluginhost", "libobsapi.so"}));

    // The installation's own description names every file of it.
    std::ifstream document(SourceDir() / "docs/installation.md");
    const std::string described((std::istreambuf_iterator<char>(document)), {});
    for (const std::string& file : ships) {
        // "VKS/DIRECT/1.jpg" gives "VKS", so naming the top folder is enough for its files. A name
        // without a slash gives itself, as substr then takes the whole string.
        const std::string top = file.substr(0, file.find('/'));
        EXPECT_TRUE(described.find("`" + file + "`") != std::string::npos ||
                    described.find("`" + top + "/`") != std::string::npos)
            << file << " is not in docs/installation.md";
    }
}

// A desktop entry's value as a reader of the format takes it: string escapes first, then, for
// Exec, one quoted argument with its own escapes and %% for %.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        // Takes the first line that begins with the key; the "=" keeps a longer key with the same
        // beginning from matching.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value;
        for (std::size_t i = key.size() + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                // An unknown escape gives the character itself, which also turns a double
                // backslash into one.
                value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
            } else {
                value += line[i];
            }
        }
        if (key != "Exec") return value;
        // The closing text is returned as a value, so that the caller's comparison fails and shows
        // the reason.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "<not one quoted argument>";
        std::string argument;
        // Runs between the outer quotes. For "\\$HOME" in the file, the first pass leaves "\$HOME"
        // and this one gives $HOME, so both passes are needed, in this order.
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == '\\') ++i;
            else if (value[i] == '%') ++i;  // %% is one %
            argument += value[i];
        }
        return argument;
    }
    return "<missing>";
}

TEST_F(InstalledProgram, TheDesktopEntryStartsTheProgramInItsFolderWhateverTheFolderIsCalled) {
    // Quotes, dollar, backquotes, backslash and percent each mean something in an Exec line or to
    // a shell, and the spaces and Chinese characters test the plain handling of names.
    const fs::path odd = installation.Root() / "Vomi \"游戏\" $HOME `id` \\ 100%";
    // A link gives the installation the odd name without moving it. The entry must keep the name
    // the script was called by, not the folder the link leads to.
    fs::create_directory_symlink(installation.Root(), odd);
    const fs::path data = installation.Root() / "xdg-data";
    // Sends the desktop entry into the test's folder instead of the user's own data folder.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_EQ(RunAndWait({(odd / "install-desktop-entry.sh").string()}), 0);

    std::ifstream in(data / "applications/vomicam.desktop");
    std::stringstream entry;
    entry << in.rdbuf();
    EXPECT_EQ(DesktopValue(entry.str(), "Exec"), (odd / "KESTROUI").string());
    // Path and Icon take only the string escapes, whereas Exec is also quoted, so the same folder
    // is written in two different ways within one entry.
    EXPECT_EQ(DesktopValue(entry.str(), "Path"), odd.string());
    EXPECT_EQ(DesktopValue(entry.str(), "Icon"), (odd / "vomicam.png").string());
    EXPECT_TRUE(fs::is_regular_file(odd / "vomicam.png"));
    EXPECT_EQ(DesktopValue(entry.str(), "Type"), "Application");
}

}  // namespace
