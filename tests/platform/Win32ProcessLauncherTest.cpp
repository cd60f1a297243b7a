/*
 * Tests the process launcher with real programs: single hidden children, and batches of jobs that
 * a separate runner program works through. A launched batch is recorded in a pool folder, and
 * runners using the same folder share its slots, even after the launching process has ended. The
 * job tool leaves its marks in files of the current folder, such as log, started and args.txt, and
 * the tests poll these to learn what ran and in which order. Some tests hold jobs back until a
 * file named go appears, or end the runner midway to see its batch resumed.
 */
#include <gtest/gtest.h>
#include <process.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/processes/JobPool.h"
#include "platform/profile/Utf8Path.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using platform_win32::Win32ProcessLauncher;

namespace {

using Argv = std::vector<std::string>;
using Batch = std::vector<Argv>;

// A file that doesn't exist yet reads as empty text, so tests can poll a file before any job has
// written it.
std::string Read(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Real processes under wine take their time: wait for a condition, boundedly.
template <typename Condition>
bool WaitFor(Condition condition) {
    // Gives up after 800 rounds of 25 ms, at least 20 s in all. The condition is called
    // repeatedly, so it must bear being evaluated many times.
    for (int i = 0; i < 800; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// Counts line ends, so a line still being written doesn't count yet.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The runner and the job tool copied into a fresh installation folder, as they ship: the runner
// runs only there.
class Win32Jobs : public testing::Test {
protected:
    void SetUp() override {
        // The relative target names rely on the installation folder being the current one by now;
        // the helpers below find the programs through current_path() for the same reason.
        fs::copy_file(BuildDir() / "platform/win32/vomicam-jobs.exe", "vomicam-jobs.exe");
        fs::copy_file(BuildDir() / "tests/platform/job-tool.exe", "job-tool.exe");
    }
    void TearDown() override {
        // Waits first and ends what is left afterwards, so that a runner which hangs fails the
        // test but doesn't outlive it.
        EXPECT_TRUE(WaitFor([&] { return Runners(L"-count") == 0; })) << "every runner ends when its batch has";
        Runners(L"-end");
    }
    Win32ProcessLauncher Pool(const char* name, int bound) {
        // Launchers given the same name share one pool folder and with it the slots and unfinished
        // batches; a different name keeps them apart.
        return Win32ProcessLauncher(
            processes::JobPool{fs::current_path() / "vomicam-jobs.exe", install.RuntimeFolder() / name, bound});
    }
    static Argv Tool(Argv arguments) {
        arguments.insert(arguments.begin(), "./job-tool.exe");
        return arguments;
    }
    // Runners this process started, counted or ended.
    int Runners(const wchar_t* what) {
        // The tool's exit status carries the number back, so this has to wait for it. Passing our
        // process id keeps runners started by other test processes out of the count.
        const std::wstring tool = (fs::current_path() / "job-tool.exe").wstring();
        const std::wstring parent = std::to_wstring(_getpid());
        return static_cast<int>(
            _wspawnl(_P_WAIT, tool.c_str(), tool.c_str(), what, L"vomicam-jobs.exe", parent.c_str(), nullptr));
    }
    bool Pending() {
        std::error_code error;
        // Runners delete files here while this looks, so errors are taken as codes instead of
        // exceptions. An error ends the search and counts as nothing pending.
        for (fs::recursive_directory_iterator it(install.RuntimeFolder(), error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".batch") return true;
        return false;
    }

    TempInstallation install;
};

TEST_F(Win32Jobs, StartHiddenEndsExactlyThatProcessOnce) {
    Win32ProcessLauncher launcher;
    // A name with blanks and non-ASCII characters has to survive the way to the system's process
    // call.
    fs::copy_file("job-tool.exe", text::PathOfUtf8("录 像 tool.exe"));
    for (const fs::path& program :
         {fs::path("./job-tool.exe"), fs::current_path() / text::PathOfUtf8("录 像 tool.exe")}) {
        auto child = launcher.StartHidden(program);
        ASSERT_TRUE(child) << text::Utf8Of(program);
        EXPECT_NE(child->Id(), 0u);
        EXPECT_FALSE(child->HasEnded());
        EXPECT_TRUE(child->Terminate());
        // Asked without waiting: once Terminate has returned true, the end must already be
        // visible.
        EXPECT_TRUE(child->HasEnded());
        EXPECT_FALSE(child->Terminate()) << "a second time reaches nothing, whoever has that number now";
    }
    auto quick = launcher.StartHidden("./vomicam-jobs.exe");  // ends at once without a batch
    ASSERT_TRUE(quick);
    EXPECT_TRUE(WaitFor([&] { return quick->HasEnded(); }));
    // A child that ended by itself can't be terminated either, so true means that this call ended
    // it.
    EXPECT_FALSE(quick->Terminate());
    EXPECT_FALSE(launcher.StartHidden("./KestroSr.exe"));
}

TEST_F(Win32Jobs, MissingProgramsStartNothing) {
    auto launcher = Pool("jobs", 2);
    EXPECT_FALSE(launcher.LaunchBatch({{"./ffmpeg.exe", "out"}, {}})) << "an empty vector spoils the batch";
    EXPECT_FALSE(Win32ProcessLauncher().LaunchBatch({Tool({"-work"})})) << "no pool, no batches";
    Win32ProcessLauncher noRunner(processes::JobPool{"./no-runner.exe", install.RuntimeFolder() / "jobs", 2});
    EXPECT_FALSE(noRunner.LaunchBatch({Tool({"-work"})}));
    EXPECT_FALSE(noRunner.IsBeingMade("out")) << "a batch that never started leaves nothing behind";
    std::ofstream("notexec.exe") << "x";
    // The launch succeeds although neither program can run, because starting the jobs is left to
    // the runner. Both outputs must still stop counting as being made, or they would stay blocked
    // for good.
    ASSERT_TRUE(launcher.LaunchBatch({{"./ffmpeg.exe", "out"}, {"./notexec.exe", "out2"}}));
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("out") && !launcher.IsBeingMade("out2"); }));
}

TEST_F(Win32Jobs, ArgumentsArriveIntactWithoutAShellFromTheRunner) {
    // Each entry is a quoting trap: a trailing backslash could escape the closing quote,
    // backslashes before a quote need doubling, an empty argument could vanish, and the percent,
    // caret and pipe signs would change if a command shell saw them.
    const Argv hostile{"a b",        "\"quoted\" 'too'", "C:\\dir with blank\\",
                       "trailing\\", "a\\\\\"b",         "中文 名",
                       "",           "%PATH% ^&|<> !x!", "-y"};
    Argv argv = Tool({"-args"});
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    auto launcher = Pool("jobs", 1);
    ASSERT_TRUE(launcher.LaunchBatch({argv, Tool({"-parent"})}));
    ASSERT_TRUE(WaitFor([] { return fs::exists("args.txt") && fs::exists("parent.txt"); }));
    std::string expected;
    for (const auto& argument : hostile) expected += argument + "\n";
    // The tool's last line names its standard input, which has to be the null device.
    EXPECT_EQ(Read("args.txt"), expected + "input: NUL\n");
    EXPECT_NE(Read("parent.txt"), std::to_string(_getpid())) << "the runner's child, never ours";
}

TEST_F(Win32Jobs, BatchesNeverRunMoreJobsThanTheirPoolsSlots) {
    struct Case {
        int slots;
        std::vector<int> batches;  // jobs per batch, each batch its own runner
    };
    // The second case spreads five jobs over two batches, so two runners have to keep the one
    // bound of 2 between them.
    for (const Case& c : {Case{1, {3}}, Case{2, {3, 2}}}) {
        fs::remove("log");
        auto launcher = Pool(c.slots == 1 ? "one" : "two", c.slots);
        std::size_t jobs = 0;
        for (int size : c.batches) {
            ASSERT_TRUE(launcher.LaunchBatch(Batch(static_cast<std::size_t>(size), Tool({"-work"}))));
            jobs += static_cast<std::size_t>(size);
        }
        // Each job writes two lines, s when it starts and e when it ends, so five jobs are done at
        // ten lines.
        ASSERT_TRUE(WaitFor([&] { return Lines(Read("log")) == 2 * jobs; }));
        int running = 0, most = 0;
        for (char mark : Read("log")) {
            // Tracks how many jobs are open at each mark: s s e s e e gives 1 2 1 2 1 0, so most
            // is 2. The equality below also demands that the slots are really filled, not just
            // never exceeded.
            if (mark == 's') most = std::max(most, ++running);
            if (mark == 'e') --running;
        }
        EXPECT_EQ(most, c.slots) << c.slots << " slots: " << Read("log");
    }
}

TEST_F(Win32Jobs, JobsWritingTheSameFileRunOneAfterTheOther) {
    auto launcher = Pool("jobs", 3);
    // Three slots would let all three jobs run at once; only the shared output holds them back.
    // The second spelling must count as the same file, and so must the output of the separate
    // batch that follows.
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-work", "same.mp4"}), Tool({"-work", "./same.mp4"})}));
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-work", "same.mp4"})}));
    ASSERT_TRUE(WaitFor([] { return Lines(Read("log")) == 6; }));
    EXPECT_EQ(Read("log"), "s\ne\ns\ne\ns\ne\n");
}

TEST_F(Win32Jobs, TheBoundHoldsAfterTheLaunchingProgramHasEnded) {
    const std::wstring tool = (fs::current_path() / "job-tool.exe").wstring();
    const std::wstring runner = (fs::current_path() / "vomicam-jobs.exe").wstring();
    const std::wstring pool = (install.RuntimeFolder() / "jobs").wstring();
    // The tool does the launching here and has exited when this returns, so the jobs can't depend
    // on a living launcher. The strict alternation of s and e checked below shows one job at a
    // time.
    ASSERT_EQ(_wspawnl(_P_WAIT, tool.c_str(), tool.c_str(), L"-launch", runner.c_str(), pool.c_str(), nullptr), 0);
    ASSERT_TRUE(WaitFor([] { return Lines(Read("log")) == 6; })) << "every job still runs";
    EXPECT_EQ(Read("log"), "s\ne\ns\ne\ns\ne\n");
    EXPECT_TRUE(WaitFor([&] { return !Pending(); }));
}

// What a job leaves is kept only when whole: a picture that is a whole JPEG of the size asked
// for, whatever its program's exit; anything else only after an exit of 0.
TEST_F(Win32Jobs, OnlyWholeOutputsAreKept) {
    // The length is given because the bytes contain zeros, at which a plain literal would be cut.
    const std::string jpeg640x408("\xFF\xD8\xFF\xC0\x00\x0B\x08\x01\x98\x02\x80\x01\x01\x11\x00\xFF\xD9", 17);
    std::ofstream("whole.jpg", std::ios::binary) << jpeg640x408;
    // Keeps the first 12 of 17 bytes, so the picture begins properly but has no end.
    std::ofstream("cut.jpg", std::ios::binary) << jpeg640x408.substr(0, 12);
    std::ofstream("clip", std::ios::binary) << "clip bytes";
    const struct {
        Argv argv;
        bool kept;
    } cases[] = {
        {Tool({"-make", "clip", "0", "a.mp4"}), true},
        {Tool({"-make", "clip", "1", "b.mp4"}), false},
        {Tool({"-make", "whole.jpg", "1", "-s", "640*408", "c.JPG"}), true},
        {Tool({"-make", "whole.jpg", "0", "-s", "320*240", "e.JPG"}), false},
        {Tool({"-make", "cut.jpg", "0", "-s", "640*408", "f.JPG"}), false},
        {Tool({"-make", "clip", "0", "片段 g.jpeg"}), false},
    };
    auto launcher = Pool("jobs", 2);
    Batch batch;
    // The output is the last argument of every case, which is why argv.back() names the file to
    // look for below.
    for (const auto& c : cases) batch.push_back(c.argv);
    ASSERT_TRUE(launcher.LaunchBatch(batch));
    // The whole batch must be over before looking: a file that should be absent is absent before
    // its job has run, too.
    ASSERT_TRUE(WaitFor([&] { return !Pending(); }));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(text::PathOfUtf8(c.argv.back())), c.kept) << c.argv.back();
    // The jobs that ended badly are in the runner's trace, beside its pool; the others are not.
    const std::string trace = Read(install.RuntimeFolder() / "vomicam-jobs.log");
    EXPECT_NE(trace.find("ended with status 1, for " + text::Utf8Of(fs::current_path() / "b.mp4")), std::string::npos)
        << trace;
    // a.mp4 stands for the jobs that ended well and must leave no trace entry.
    EXPECT_EQ(trace.find("a.mp4"), std::string::npos) << trace;
}

// A cut never takes the processor from the game.
TEST_F(Win32Jobs, JobsRunAtTheIdlePriority) {
    auto launcher = Pool("jobs", 1);
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-priority"})}));
    ASSERT_TRUE(WaitFor([] { return fs::exists("priority.txt"); }));
    EXPECT_EQ(Read("priority.txt"), "64") << "IDLE_PRIORITY_CLASS";
}

// Jobs that run until the test lets them go by creating "go".
TEST_F(Win32Jobs, AnOutputIsBeingMadeWhileQueuedOrRunningAndNoLonger) {
    auto launcher = Pool("jobs", 1);
    ASSERT_TRUE(
        launcher.LaunchBatch({Tool({"-hold", "out/one.mp4"}), Tool({"-hold", "-update", "1", "out/100%.JPG"})}));
    EXPECT_TRUE(launcher.IsBeingMade("out/one.mp4")) << "from the moment the launch returns";
    // With one slot, one started line means that the first job runs and the second is still
    // queued.
    ASSERT_TRUE(WaitFor([&] { return Lines(Read("started")) == 1; }));
    EXPECT_TRUE(launcher.IsBeingMade(fs::current_path() / "out/../out/one.mp4")) << "running, any spelling";
    EXPECT_TRUE(launcher.IsBeingMade("out/100%.JPG")) << "queued";
    EXPECT_FALSE(launcher.IsBeingMade("out/two.mp4"));
    // Must come before go: the released jobs write into this folder, which didn't exist until now.
    // The checks above therefore worked on paths whose files and folder were absent.
    fs::create_directory("out");
    std::ofstream("go").put('x');
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("out/one.mp4") && !launcher.IsBeingMade("out/100%.JPG"); }));
}

TEST_F(Win32Jobs, ADeadRunnersBatchIsFinishedByTheNextStartWhileItsRunningJobKeepsTheBound) {
    auto launcher = Pool("jobs", 1);
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-hold", "-i", "in.mp4", "one"}), Tool({"-hold", "-i", "in.mp4", "two"})}));
    ASSERT_TRUE(WaitFor([&] { return Lines(Read("started")) == 1; }));
    // Exactly one runner is ended. The job it started is a process of its own and carries on.
    ASSERT_EQ(Runners(L"-end"), 1);
    // Leaves time for a wrong change of state to show before the outputs are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* output : {"one", "two"})
        EXPECT_TRUE(launcher.IsBeingMade(output)) << output << ": still to be made";
    EXPECT_TRUE(launcher.IsInUse("in.mp4")) << "the recording its jobs read must stay";
    EXPECT_FALSE(launcher.IsInUse("one.mp4"));

    // The next start takes the batch over; the job the dead runner started still runs and keeps
    // the only slot, so nothing else starts until it has ended.
    auto next = Pool("jobs", 1);
    next.TakeOverUnfinished();
    ASSERT_TRUE(next.LaunchBatch({Tool({"-hold", "three"})}));
    // Proves that something doesn't happen, so it can only wait a while: neither two nor three may
    // start while the first job holds the slot.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(Lines(Read("started")), 1u);
    std::ofstream("go").put('x');
    for (const char* output : {"one", "two", "three"})
        EXPECT_TRUE(WaitFor([&] { return fs::exists(output); })) << output;
    EXPECT_TRUE(
        WaitFor([&] { return !next.IsBeingMade("one") && !next.IsBeingMade("two") && !next.IsInUse("in.mp4"); }));
    // The four starts are one, one again, two and three.
    EXPECT_EQ(Lines(Read("started")), 4u)
        << "the job whose end nobody saw ran once more, after its first run had ended";
    EXPECT_TRUE(WaitFor([&] { return !Pending(); }));
}

TEST_F(Win32Jobs, ARunnerThatStartsTakesOverWhatADeadRunnerLeft) {
    auto launcher = Pool("jobs", 0);
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-hold", "one"})}));
    ASSERT_TRUE(WaitFor([&] { return Lines(Read("started")) == 1; }));
    ASSERT_EQ(Runners(L"-end"), 1);
    std::ofstream("go").put('x');
    // The job finishes without its runner: the output is there, yet the batch still lists it as
    // unfinished.
    ASSERT_TRUE(WaitFor([] { return fs::exists("one"); }));
    EXPECT_TRUE(launcher.IsBeingMade("one")) << "nobody saw it end";
    // No TakeOverUnfinished here: the runner this launch starts has to find the old batch by
    // itself.
    ASSERT_TRUE(launcher.LaunchBatch({Tool({"-hold", "two"})}));
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("one") && fs::exists("two"); }));
    // One, one again and two make three starts.
    EXPECT_EQ(Lines(Read("started")), 3u);
}

TEST_F(Win32Jobs, EndLeftoverEndsOnlyProgramsOfThisInstallation) {
    Win32ProcessLauncher launcher;
    auto ours = launcher.StartHidden("./job-tool.exe");
    // The same program under the same file name, so only its folder tells it from ours.
    auto foreign = launcher.StartHidden(BuildDir() / "tests/platform/job-tool.exe");
    ASSERT_TRUE(ours && foreign);
    EXPECT_FALSE(launcher.EndLeftover(foreign->Id())) << "a program of another folder";
    // Neither the calling process nor the id 0 may be accepted, even though the caller is running.
    EXPECT_FALSE(launcher.EndLeftover(static_cast<std::uint32_t>(_getpid())));
    EXPECT_FALSE(launcher.EndLeftover(0));
    EXPECT_TRUE(launcher.EndLeftover(ours->Id()));
    EXPECT_TRUE(WaitFor([&] { return ours->HasEnded(); }));
    EXPECT_FALSE(foreign->HasEnded());
    EXPECT_TRUE(foreign->Terminate());
}

TEST_F(Win32Jobs, ShellOpenTakesOnlyExistingFilesAndWebAddresses) {
    Win32ProcessLauncher launcher;
    // Covers an empty name, a file that doesn't exist, other schemes, an address without a host,
    // and addresses with a blank or a control character. The file address is refused although it
    // could name an existing file.
    for (const char* refused : {"", "missing.chm", "ftp://host/x", "javascript:alert(1)", "http://", "http://a b",
                                "https://host/\x01", "file:///C:/windows/win.ini", "-rf"})
        EXPECT_FALSE(launcher.ShellOpen(refused)) << refused;
    // The shell runs a batch file it opens: it shows that the file was opened, blank and all.
    std::ofstream("open me.bat") << "@echo opened> opened.txt\r\n";
    EXPECT_TRUE(launcher.ShellOpen("open me.bat"));
    // Until the batch file has run, Read gives empty text and the wait goes on. The exact match
    // works because the echo line has no blank before its redirection.
    EXPECT_TRUE(WaitFor([] { return Read("opened.txt") == "opened\r\n"; })) << Read("opened.txt");
}

TEST(MachineJobBound, IsAtLeastOne) { EXPECT_GE(platform_win32::MachineJobBound(), 1); }

}  // namespace
