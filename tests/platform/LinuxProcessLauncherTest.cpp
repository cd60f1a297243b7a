/*
 * Tests starting programs, running batches of jobs and opening files or addresses, with real
 * processes and small shell scripts. StartHidden returns a child that Terminate ends, while
 * LaunchBatch hands its jobs to a separate runner program, and runners given the same pool folder
 * share its bound. A launch returns before the work is done, so tests poll with WaitFor and then
 * judge by what the scripts wrote and by what /proc shows. Scripts and outputs have relative
 * names, so a TempInstallation, whose folder becomes the current one, must exist before they are
 * used.
 */
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"
#include "platform/linux/LinuxProcessLauncher.h"

namespace fs = std::filesystem;
using platform_linux::LinuxProcessLauncher;

namespace {

void WriteScript(const fs::path& path, const std::string& body) {
    // The stream is a temporary and closes at the end of this statement. The script is then
    // complete, and Linux will not refuse to run it for still being open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

// A missing file reads as an empty string, so tests can poll a log before its first line has been
// written.
std::string Read(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Real processes take their time: wait for a condition, boundedly.
template <typename Condition>
bool WaitFor(Condition condition) {
    // 600 tries 25 ms apart make about fifteen seconds, after which the caller's assertion fails
    // and the test does not hang. The condition is called many times and must bear that.
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// The process state letter from /proc, or 0 when the process is gone.
char StateOf(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program's name stands in brackets and may itself contain spaces or brackets, so the last
    // ')' marks its end. In "42 (a b) S 1" the state letter is two characters after it. A process
    // that is gone gives an empty text and so 0.
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Reads each process's parent from /proc. An ended child that has not been reaped is still listed
// there, so an empty result means that no child runs and no zombie is left.
std::vector<int> ChildrenOfThisProcess() {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only entries made up entirely of digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        // The process may have ended between the listing and the read, leaving nothing to parse.
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}

}  // namespace

TEST(LinuxProcessLauncher, StartHiddenGivesNoArgumentsAndNullInput) {
    TempInstallation install;
    // Written under another name and then moved, so once `report` exists it holds both lines: the
    // number of arguments and what the input is connected to.
    WriteScript("child", "echo \"$#\" > report.tmp; readlink /proc/self/fd/0 >> report.tmp; mv report.tmp report");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    ASSERT_TRUE(WaitFor([] { return fs::exists("report"); }));
    EXPECT_EQ(Read("report"), "0\n/dev/null\n");
}

TEST(LinuxProcessLauncher, TerminateEndsAndReapsExactlyThatProcessOnce) {
    TempInstallation install;
    // With exec the shell becomes the sleep itself, so killing this one process leaves no sleeping
    // child behind.
    WriteScript("child", "exec sleep 600");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    // Kept so that /proc can be asked about this process after Terminate.
    const auto pid = child->Id();
    EXPECT_NE(StateOf(pid), 0);
    EXPECT_TRUE(child->Terminate());
    EXPECT_EQ(StateOf(pid), 0) << "killed and reaped, no zombie";
    EXPECT_FALSE(child->Terminate()) << "a second time reaches nothing, whoever has that number now";
}

TEST(LinuxProcessLauncher, AChildThatEndedByItselfIsReapedAndNotSignalled) {
    TempInstallation install;
    WriteScript("child", "exit 0");
    LinuxProcessLauncher launcher;
    auto child = launcher.StartHidden("./child");
    ASSERT_TRUE(child);
    const auto pid = child->Id();
    // State Z means ended but not reaped; until then the number cannot pass to another process.
    // Terminate must then report that it ended nothing, yet still reap the child.
    ASSERT_TRUE(WaitFor([&] { return StateOf(pid) == 'Z'; }));
    EXPECT_FALSE(child->Terminate());
    EXPECT_EQ(StateOf(pid), 0);
}

TEST(LinuxProcessLauncher, MissingProgramsStartNothing) {
    TempInstallation install;
    LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 2});
    EXPECT_FALSE(launcher.StartHidden("./KestroSr"));
    // The first job is well formed, but the empty one makes the launch refuse both.
    EXPECT_FALSE(launcher.LaunchBatch({{"./ffmpeg", "out"}, {}})) << "an empty vector spoils the batch";
    EXPECT_FALSE(LinuxProcessLauncher().LaunchBatch({{"/bin/true"}})) << "no pool, no batches";
    LinuxProcessLauncher noRunner(platform_linux::JobPool{"./no-runner", install.RuntimeFolder() / "jobs", 2});
    EXPECT_FALSE(noRunner.LaunchBatch({{"/bin/true"}}));
    EXPECT_FALSE(noRunner.IsBeingMade("out")) << "a batch that never started leaves nothing behind";
    std::ofstream("notexec") << "x";
    // The launch succeeds although neither program can run: one is missing and the other has no
    // execute permission. Those failures show up only in the runner, which must still finish the
    // batch so that the outputs stop counting as being made.
    ASSERT_TRUE(launcher.LaunchBatch({{"./ffmpeg", "out"}, {"./notexec", "out2"}}));
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("out") && !launcher.IsBeingMade("out2"); }));
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().empty(); }));
}

TEST(LinuxProcessLauncher, BatchArgumentsArriveVerbatimWithoutShellAndWithoutZombies) {
    TempInstallation install;
    // The tool writes each argument on a line of its own, then where its input and error output
    // lead, then its parent's process number. The final move makes `out` appear only when
    // complete.
    WriteScript("tool",
                "{ printf '%s\\n' \"$@\"; readlink /proc/self/fd/0; readlink /proc/self/fd/2; echo $PPID; } > out.tmp;"
                " mv out.tmp out");
    // Each value would arrive changed if something split, expanded or formatted it on the way: a
    // shell would create `pwned` or `pwned2`, and the empty argument could vanish.
    const std::vector<std::string> hostile{"a b", "\"quoted\" 'too'", "$(touch pwned)", "x;touch pwned2", "中文 名",
                                           "", "%d %%", "-y"};
    std::vector<std::string> argv{"./tool"};
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 1});
    ASSERT_TRUE(launcher.LaunchBatch({argv}));
    ASSERT_TRUE(WaitFor([] { return fs::exists("out"); }));
    std::istringstream lines(Read("out"));
    std::string line;
    // Lines are read in the order the tool wrote them, so a lost or split argument would shift
    // every comparison after it.
    for (const auto& expected : hostile) {
        std::getline(lines, line);
        EXPECT_EQ(line, expected);
    }
    std::getline(lines, line);
    EXPECT_EQ(line, "/dev/null") << "stdin";
    std::getline(lines, line);
    EXPECT_EQ(line, "/dev/null") << "stderr is no pipe that could stall";
    std::getline(lines, line);
    EXPECT_NE(std::stoi(line), ::getpid()) << "the runner's child, never ours";
    EXPECT_FALSE(fs::exists("pwned") || fs::exists("pwned2"));
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().empty(); })) << "no zombie left behind";
}

TEST(LinuxProcessLauncher, BatchesNeverRunMoreJobsThanTheirPoolsSlots) {
    struct Case {
        int slots;
        std::vector<int> batches;  // jobs per batch, each batch its own runner
    };
    // One batch on one slot, then several batches on two and three slots. With a runner for each
    // batch, the last two cases fail if each runner counts only its own jobs.
    for (const Case& c : {Case{1, {3}}, Case{2, {3, 2}}, Case{3, {2, 2, 2}}}) {
        // A new installation for each case, so the log and the pool start empty.
        TempInstallation install;
        WriteScript("work", "echo s >> log; sleep 0.2; echo e >> log");
        LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", c.slots});
        int jobs = 0;
        for (int size : c.batches) {
            ASSERT_TRUE(launcher.LaunchBatch(std::vector<std::vector<std::string>>(static_cast<std::size_t>(size), {"./work"})));
            jobs += size;
        }
        // Each job writes "s\n" and "e\n", four bytes in all, so the five jobs of the second case
        // are finished at 20 bytes.
        ASSERT_TRUE(WaitFor([&] { return Read("log").size() == static_cast<std::size_t>(4 * jobs); }));
        int running = 0, most = 0;
        // Replays the log: a start raises the count, an end lowers it, and `most` keeps the peak.
        for (char c2 : Read("log")) {
            if (c2 == 's') most = std::max(most, ++running);
            if (c2 == 'e') --running;
        }
        // Equality checks both sides: the bound is never passed, and the free slots are really
        // used.
        EXPECT_EQ(most, std::min(c.slots, jobs)) << c.slots << " slots";
    }
}

// Jobs that run until the test lets them go by creating "go".
class HeldJobs : public testing::Test {
protected:
    // Each run first adds its process number to `started`, then polls for `go`. Tests can thus
    // count the runs and decide when the jobs may end.
    void SetUp() override {
        // Writes its last argument.
        WriteScript("hold", "echo $$ >> started; while [ ! -e go ]; do sleep 0.05; done; for a; do out=$a; done;"
                            " touch \"$out\"");
    }
    // Launchers made with the same name use the same pool folder, as a restarted program would;
    // different names give separate pools.
    LinuxProcessLauncher Pool(const char* name, int bound) {
        return LinuxProcessLauncher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / name, bound});
    }
    // Counts runs, not jobs, so a job that is run again counts twice. It is 0 until the first job
    // has started.
    std::size_t Started() {
        std::istringstream lines(Read("started"));
        return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(lines), {}, '\n'));
    }

    TempInstallation install;
};

TEST_F(HeldJobs, AnOutputIsBeingMadeWhileQueuedOrRunningAndNoLonger) {
    auto launcher = Pool("jobs", 1);
    // With a bound of 1 the first job runs and the second waits. The second job's output is
    // followed by an option, so it cannot be found by taking the last argument.
    ASSERT_TRUE(launcher.LaunchBatch({{"./hold", "out/one.mp4"}, {"./hold", "-update", "1", "out/100%.JPG", "-y"}}));
    // Asked before waiting for any job to start, so the answer cannot depend on one running.
    EXPECT_TRUE(launcher.IsBeingMade("out/one.mp4")) << "from the moment the launch returns";
    ASSERT_TRUE(WaitFor([&] { return Started() == 1; }));
    EXPECT_TRUE(launcher.IsBeingMade(fs::current_path() / "out/../out/one.mp4")) << "running, any spelling";
    EXPECT_TRUE(launcher.IsBeingMade("out/100%.JPG")) << "queued";
    EXPECT_FALSE(launcher.IsBeingMade("out/two.mp4"));
    // Only the existence of `go` matters to the scripts, not what is in it.
    std::ofstream("go").put('x');
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("out/one.mp4") && !launcher.IsBeingMade("out/100%.JPG"); }));
    EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().empty(); }));
}

TEST_F(HeldJobs, ADeadRunnersBatchIsFinishedByTheNextStartWhileItsRunningJobKeepsTheBound) {
    auto launcher = Pool("jobs", 1);
    ASSERT_TRUE(launcher.LaunchBatch({{"./hold", "-i", "in.mp4", "one"}, {"./hold", "-i", "in.mp4", "two"}}));
    ASSERT_TRUE(WaitFor([&] { return Started() == 1; }));
    // Jobs are children of the runner and not of this process, so the one child found here is the
    // runner.
    const auto runners = ChildrenOfThisProcess();
    ASSERT_EQ(runners.size(), 1u);
    ::kill(runners[0], SIGKILL);
    // An empty list means the killed runner has been reaped as well.
    ASSERT_TRUE(WaitFor([&] { return ChildrenOfThisProcess().empty(); }));
    // Leaves time for the state to change wrongly: with no runner alive, both outputs must still
    // count as unfinished.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* output : {"one", "two"}) EXPECT_TRUE(launcher.IsBeingMade(output)) << output << ": still to be made";
    EXPECT_TRUE(launcher.IsInUse("in.mp4")) << "the recording its jobs read must stay";
    // No job names this file. A job writes "one", so names have to match whole and not by their
    // beginning.
    EXPECT_FALSE(launcher.IsInUse("one.mp4"));

    // The next start takes the batch over; the job the dead runner started still runs and keeps
    // the only slot, so nothing else starts until it has ended.
    auto next = Pool("jobs", 1);
    // A second launcher on the same pool folder plays the restarted program. The batch launched
    // right after has to queue behind the old work.
    next.TakeOverUnfinished();
    ASSERT_TRUE(next.LaunchBatch({{"./hold", "three"}}));
    // Time enough for a job to start if the slot were wrongly thought free; the count must remain
    // at the one orphaned job.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Started(), 1u);
    std::ofstream("go").put('x');
    for (const char* output : {"one", "two", "three"}) EXPECT_TRUE(WaitFor([&] { return fs::exists(output); })) << output;
    EXPECT_TRUE(WaitFor([&] { return !next.IsBeingMade("one") && !next.IsBeingMade("two") && !next.IsInUse("in.mp4"); }));
    // The four runs are "one" twice, "two" and "three". The repeat of "one" is needed because its
    // runner died before it could record how the job ended.
    EXPECT_EQ(Started(), 4u) << "the job whose end nobody saw ran once more, after its first run had ended";
    EXPECT_TRUE(WaitFor([&] { return !BatchesPendingIn(install.RuntimeFolder() / "jobs"); }));
}

TEST_F(HeldJobs, ARunnerThatStartsTakesOverWhatADeadRunnerLeft) {
    // A bound of 0 does not keep jobs from starting, as the wait below shows.
    auto launcher = Pool("jobs", 0);
    ASSERT_TRUE(launcher.LaunchBatch({{"./hold", "one"}}));
    ASSERT_TRUE(WaitFor([&] { return Started() == 1; }));
    ::kill(ChildrenOfThisProcess().at(0), SIGKILL);
    // The job outlives its runner and writes its output, but no runner is left to record that.
    std::ofstream("go").put('x');
    ASSERT_TRUE(WaitFor([] { return fs::exists("one"); }));
    EXPECT_TRUE(launcher.IsBeingMade("one")) << "nobody saw it end";
    // TakeOverUnfinished is not called here; launching another batch is enough to have the old one
    // finished.
    ASSERT_TRUE(launcher.LaunchBatch({{"./hold", "two"}}));
    EXPECT_TRUE(WaitFor([&] { return !launcher.IsBeingMade("one") && fs::exists("two"); }));
    // "one" ran twice and "two" once.
    EXPECT_EQ(Started(), 3u);
}

// What a job leaves is kept only when whole: a picture that is a whole JPEG of the size asked
// for, whatever its program's exit; anything else only after an exit of 0.
TEST(LinuxProcessLauncher, OnlyWholeOutputsAreKept) {
    TempInstallation install;
    // A frame header of 640 x 408 between the start and end markers.
    const std::string jpeg640x408("\xFF\xD8\xFF\xC0\x00\x0B\x08\x01\x98\x02\x80\x01\x01\x11\x00\xFF\xD9", 17);
    std::ofstream("whole.jpg", std::ios::binary) << jpeg640x408;
    // 12 of the 17 bytes, so the end marker is missing.
    std::ofstream("cut.jpg", std::ios::binary) << jpeg640x408.substr(0, 12);
    // Copies the file named first to its last argument, then exits with the code given second.
    WriteScript("make", "for a; do out=$a; done; cp \"$1\" \"$out\"; exit $2");
    std::ofstream("clip", std::ios::binary) << "clip bytes";
    // The pairs separate the rules. "c.JPG" is kept although its program exits with 1, while
    // "b.mp4" is not. "e.JPG" is a whole picture but not 320 by 240. "g.jpeg" exits with 0 but is
    // no picture. "h.JPG" asks for no size, so being whole is enough. Sizes are written with '*'
    // as well as 'x'.
    const struct {
        std::vector<std::string> argv;
        bool kept;
    } cases[] = {
        {{"./make", "clip", "0", "a.mp4"}, true},
        {{"./make", "clip", "1", "b.mp4"}, false},
        {{"./make", "whole.jpg", "1", "-s", "640*408", "c.JPG"}, true},
        {{"./make", "whole.jpg", "0", "-s", "640x408", "d.jpg"}, true},
        {{"./make", "whole.jpg", "0", "-s", "320*240", "e.JPG"}, false},
        {{"./make", "cut.jpg", "0", "-s", "640*408", "f.JPG"}, false},
        {{"./make", "clip", "0", "g.jpeg"}, false},
        {{"./make", "whole.jpg", "1", "h.JPG"}, true},
    };
    LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 2});
    std::vector<std::vector<std::string>> batch;
    for (const auto& c : cases) batch.push_back(c.argv);
    ASSERT_TRUE(launcher.LaunchBatch(batch));
    // Waits for the batch to be finished and not for files to appear, since a rejected output may
    // exist for a while before it is removed.
    ASSERT_TRUE(WaitFor([&] { return !BatchesPendingIn(install.RuntimeFolder() / "jobs"); }));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.argv.back()), c.kept) << c.argv.back();
    // The jobs that ended badly are in the runner's trace, beside its pool; the others are not.
    std::ifstream in(install.RuntimeFolder() / "vomicam-jobs.log");
    const std::string trace((std::istreambuf_iterator<char>(in)), {});
    // The trace names the output by its full path, although the job was given a relative one.
    EXPECT_NE(trace.find("./make ended with status 1, for " + (fs::current_path() / "b.mp4").string()), std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("a.mp4"), std::string::npos) << trace;
}

// A cut never takes the processor or the disk from the game: every job runs at the lowest
// priority of both, and where the kernel shares the processor between sessions first, in a
// session whose share is the lowest too.
TEST(LinuxProcessLauncher, JobsRunAtTheLowestProcessorAndDiskPriority) {
    TempInstallation install;
    // The group is written first and the other two files are moved into place last, so when `stat`
    // and `io` both exist all three are complete.
    WriteScript("report",
                "cat /proc/$$/autogroup > group 2>/dev/null || echo none > group;"
                " cat /proc/$$/stat > stat.tmp; ionice -p $$ > io.tmp; mv io.tmp io; mv stat.tmp stat");
    LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 1});
    ASSERT_TRUE(launcher.LaunchBatch({{"./report"}}));
    ASSERT_TRUE(WaitFor([] { return fs::exists("stat") && fs::exists("io"); }));
    const std::string stat = Read("stat");
    // Skips the process number and the bracketed name, which could contain spaces and shift the
    // fields.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> after;  // from the state on: field 3 of the file is after[0]
    for (std::string field; fields >> field;) after.push_back(field);
    ASSERT_GT(after.size(), 38u);
    // Index 0 is field 3, so index 16 is field 19, the nice value, and index 38 is field 41, the
    // scheduling policy.
    const int nice = std::stoi(after[16]), policy = std::stoi(after[38]);
    // Either will do: the idle scheduling policy, or the weakest nice value under another policy.
    EXPECT_TRUE(policy == SCHED_IDLE || nice == 19) << "policy " << policy << ", nice " << nice;
    EXPECT_EQ(Read("io"), "idle\n");
    const std::string group = Read("group");
    // "none" is what the script writes where the kernel offers no autogroup file; otherwise the
    // job's session must have the weakest nice value as well.
    EXPECT_TRUE(group == "none\n" || group.ends_with(" nice 19\n")) << group;
}

TEST(LinuxProcessLauncher, ALinkAtAnOutputsNameIsRemovedBeforeTheJobWrites) {
    TempInstallation install;
    std::ofstream("target") << "the player's own file";
    fs::create_symlink("target", "clip.mp4");
    // The shell's '>' follows links, so if the link were still there the job would overwrite
    // `target`.
    WriteScript("make", "echo made > \"$1\"");
    LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 1});
    ASSERT_TRUE(launcher.LaunchBatch({{"./make", "clip.mp4"}}));
    ASSERT_TRUE(WaitFor([&] { return !BatchesPendingIn(install.RuntimeFolder() / "jobs"); }));
    EXPECT_EQ(Read("target"), "the player's own file");
    EXPECT_FALSE(fs::is_symlink("clip.mp4"));
    EXPECT_EQ(Read("clip.mp4"), "made\n");
}

TEST_F(HeldJobs, SeparatePoolsNeverWaitForEachOther) {
    auto clips = Pool("clips", 1);
    auto previews = Pool("previews", 1);
    // The second clip keeps the clips pool full with a job waiting. If the pools shared their
    // slots, the preview could not start before `go` exists.
    ASSERT_TRUE(clips.LaunchBatch({{"./hold", "clip"}, {"./hold", "clip2"}}));
    ASSERT_TRUE(WaitFor([&] { return Started() == 1; }));
    ASSERT_TRUE(previews.LaunchBatch({{"./hold", "preview"}}));
    // The second run can only be the preview, because "clip2" has to wait for the pool's single
    // slot.
    EXPECT_TRUE(WaitFor([&] { return Started() == 2; })) << "the preview starts beside the clip";
    std::ofstream("go").put('x');
    EXPECT_TRUE(WaitFor([] { return fs::exists("clip2") && fs::exists("preview"); }));
}

TEST(LinuxProcessLauncher, JobsWritingTheSameFileRunOneAfterTheOther) {
    using Batch = std::vector<std::vector<std::string>>;
    // The same file twice in one batch, spelled in two ways, and then in two batches that each
    // have a runner. The rule must hold inside a runner and between runners.
    for (const auto& batches : {std::vector<Batch>{{{"./work", "same.mp4"}, {"./work", "./same.mp4"}}},
                                std::vector<Batch>{{{"./work", "same.mp4"}}, {{"./work", "same.mp4"}}}}) {
        TempInstallation install;
        WriteScript("work", "echo s >> log; sleep 0.3; echo e >> log");
        // Three slots leave room for both jobs at once, so only the shared output can hold one of
        // them back.
        LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 3});
        for (const auto& batch : batches) ASSERT_TRUE(launcher.LaunchBatch(batch));
        ASSERT_TRUE(WaitFor([] { return Read("log").size() == 8; }));
        // Jobs that overlapped would put two starts in a row.
        EXPECT_EQ(Read("log"), "s\ne\ns\ne\n") << batches.size() << " batches";
    }
}

TEST(LinuxProcessLauncher, TheBoundHoldsAfterTheLaunchingProgramHasEnded) {
    TempInstallation install;
    WriteScript("work", "echo s >> log; sleep 0.2; echo e >> log");
    // The child plays the launching program. It leaves through _exit, so it does not clean up the
    // installation that the parent still needs.
    const pid_t program = ::fork();
    if (program == 0) {
        bool launched = false;
        {
            // The inner block makes the launcher's destructor run, which _exit would skip.
            LinuxProcessLauncher launcher(platform_linux::JobPool{JobRunnerProgram(), install.RuntimeFolder() / "jobs", 1});
            launched = launcher.LaunchBatch({{"./work"}, {"./work"}, {"./work"}});
        }  // the program ends at once: its launcher hands the batch over first
        ::_exit(launched ? 0 : 1);
    }
    int status = -1;
    ::waitpid(program, &status, 0);
    // A status of 0 means both a normal exit and an accepted batch.
    ASSERT_EQ(status, 0);
    // Three jobs of four bytes each; the order checked next shows that the single slot was
    // respected without the launching program.
    ASSERT_TRUE(WaitFor([] { return Read("log").size() == 12; })) << "every job still runs";
    EXPECT_EQ(Read("log"), "s\ne\ns\ne\ns\ne\n");
}

TEST(LinuxProcessLauncher, ShellOpenTakesOnlyExistingFilesAndWebAddresses) {
    TempInstallation install;
    fs::create_directory("bin");
    // Takes the place of the real xdg-open, being first in PATH, and records what it is asked to
    // open.
    WriteScript("bin/xdg-open", "printf '%s\\n' \"$@\" >> \"$OPENED\"");
    const std::string path = (fs::current_path() / "bin").string() + ":" + std::getenv("PATH");
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    const std::string previous = std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // A full path, so the script finds the file whatever folder it is started in.
    setenv("OPENED", (fs::current_path() / "opened").c_str(), 1);
    std::ofstream("help file.chm") << "x";
    LinuxProcessLauncher launcher;
    // These cover the empty string, a missing file, other schemes, addresses with no host, a space
    // or a control character, and something that looks like an option.
    for (const char* refused : {"", "missing.chm", "ftp://host/x", "javascript:alert(1)", "http://", "http://a b",
                                "https://host/\x01", "file:///etc/passwd", "-rf"})
        EXPECT_FALSE(launcher.ShellOpen(refused)) << refused;
    for (const char* accepted : {"https://example.com/a?b=c", "HTTP://example.com", "help file.chm"})
        EXPECT_TRUE(launcher.ShellOpen(accepted)) << accepted;
    // The openers run side by side and may write in any order, so the lines are sorted before
    // comparing.
    const auto linesOf = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // Already in byte order: '/' before 'H' before 'h'. The file is passed on by its full path and
    // the addresses exactly as given. Since the whole list must match, a refused entry that got
    // through would show up.
    const std::vector<std::string> expected{(fs::current_path() / "help file.chm").string(), "HTTP://example.com",
                                            "https://example.com/a?b=c"};
    EXPECT_TRUE(WaitFor([&] { return linesOf(Read("opened")) == expected; })) << Read("opened");
    // Restored because the environment is shared with the tests that run later in this process.
    setenv("PATH", previous.c_str(), 1);
}

// The value depends on the machine, so only its lower limit can be checked.
TEST(MachineJobBound, IsAtLeastOne) { EXPECT_GE(platform_linux::MachineJobBound(), 1); }
