#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempInstallation.h"
#include "platform/processes/CommandLine.h"
#include "platform/processes/JobBatch.h"
#include "platform/processes/JobPool.h"
#include "platform/processes/JobOutputCheck.h"
#include "platform/processes/TraceLog.h"
#include "platform/profile/Utf8Path.h"

namespace fs = std::filesystem;

TEST(WholeJpegSize, ReadsTheFrameHeaderOfAWholePictureOnly) {
    // The lengths are given because the pieces contain zero bytes, at which a plain literal
    // conversion would stop.
    const std::string start("\xFF\xD8", 2), end("\xFF\xD9", 2);
    const std::string app0("\xFF\xE0\x00\x04\x4A\x46", 6);
    // After the marker come the length 000B (11, counting itself), one precision byte, then height
    // 00E1 (225) before width 0190 (400).
    const std::string frame("\xFF\xC2\x00\x0B\x08\x00\xE1\x01\x90\x01\x01\x11\x00", 13);  // 400 x 225
    const std::string scan("\xFF\xDA\x00\x02", 4);
    const struct {
        const char* what;
        std::string bytes;
        std::optional<processes::PictureSize> size;
    } cases[] = {
        {"whole", start + app0 + frame + scan + end, processes::PictureSize{400, 225}},
        {"fill bytes before a marker", start + "\xFF" + frame + end, processes::PictureSize{400, 225}},
        {"no end marker", start + app0 + frame + scan, std::nullopt},
        {"no start marker", app0 + frame + end, std::nullopt},
        {"scan before any frame header", start + scan + frame + end, std::nullopt},
        {"a segment longer than the file", start + std::string("\xFF\xE0\x7F\xFF", 4) + end, std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(processes::WholeJpegSize(c.bytes), c.size) << c.what;
}

// The program name never counts as output, so "./tool" alone or with just "-y" gives an empty
// path. Percent signs stay as written, and relative paths are resolved against the current folder
// with ".." removed.
TEST(JobOutput, IsTheLastArgumentThatIsNoOption) {
    TempInstallation install;
    const fs::path here = fs::current_path();
    struct Case {
        std::vector<std::string> argv;
        fs::path output;
    };
    for (const Case& c : std::vector<Case>{
             {{"./ffmpeg", "-ss", "0:0:4", "-i", "in.mp4", "-vframes", "845", "./a%%b/c.mp4", "-y"},
              here / "a%%b/c.mp4"},
             {{"./ffmpeg", "-i", "in.mp4", "-f", "image2", "-update", "1", "-frames:v", "1", "./a%d/c.JPG", "-y"},
              here / "a%d/c.JPG"},
             {{"./ffmpeg", "-i", "x.mp4", text::Utf8Of(here / "dir/../y.mp4")}, here / "y.mp4"},
             {{"./ffmpeg", "-i", "x.mp4", "./片段 1/c.mp4"}, here / text::PathOfUtf8("片段 1/c.mp4")},
             {{"./tool", "-y"}, fs::path()},
             {{"./tool"}, fs::path()},
         })
        EXPECT_EQ(processes::JobOutput(c.argv), c.output) << c.argv.back();
}

TEST(JobBound, OneMoreThanTheCoresButOnePer512MiBAvailable) {
    // 64 bits wide, as 64,000 MiB would overflow a 32-bit product.
    constexpr std::uint64_t MiB = 1 << 20;
    struct Case {
        unsigned cores;
        std::uint64_t available;
        int bound;
    };
    // The smaller of cores + 1 and available memory / 512 MiB, but at least 1: 8 cores with 2,048
    // MiB give min(9, 4) = 4, and 100 MiB still allows one job.
    for (const Case& c : {Case{2, 22'000 * MiB, 3}, Case{8, 64'000 * MiB, 9}, Case{8, 2'048 * MiB, 4},
                          Case{16, 1'100 * MiB, 2}, Case{4, 100 * MiB, 1}, Case{0, 0, 1}})
        EXPECT_EQ(processes::JobBoundFor(c.cores, c.available), c.bound) << c.cores << " cores";
}

// Each case as the C runtime splits it back: the line and the arguments it must give.
TEST(CommandLine, QuotesOnlyWhatTheRuntimeWouldSplitAndKeepsBackslashesAndQuotes) {
    // Backslashes are special only in front of a quote, where they are doubled: two before a quote
    // become four, plus one to escape the quote. The same holds before the closing quote, so a
    // quoted path ending in a backslash gets a second one. An empty argument needs quotes or it
    // would vanish.
    const struct {
        std::string argument;
        std::string quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"tab\there", "\"tab\there\""},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\path\)", R"(C:\path\)"},
        {R"(C:\my path\)", R"("C:\my path\\")"},
        {R"(a\\"b)", R"("a\\\\\"b")"},
        {R"(a\b c)", R"("a\b c")"},
        {"片段 1.mp4", "\"片段 1.mp4\""},
        {"%d %%", "\"%d %%\""},
    };
    for (const auto& c : cases) EXPECT_EQ(processes::QuotedArgument(c.argument), c.quoted) << c.argument;
    EXPECT_EQ(processes::CommandLineOf({R"(C:\Program Files\ffmpeg.exe)", "-i", "a b.mp4", "-y"}),
              R"("C:\Program Files\ffmpeg.exe" -i "a b.mp4" -y)");
}

TEST(Batch, EveryJobComesBackAsWrittenAndStatesChangeInPlace) {
    TempInstallation install;
    // Holds what a simple separator would lose: an empty argument, blanks, quotes, a backslash and
    // non-ASCII names.
    const std::vector<std::vector<std::string>> argvs{
        {"./ffmpeg", "-i", "录像 1.mp4", "-s", "640*408", "./片段/a \"1\".jpg", "-y"},
        {"./tool", "", "a\\b", "out put"},
    };
    std::string text = processes::EncodeBatch(argvs);
    auto jobs = processes::DecodeBatch(text);
    ASSERT_TRUE(jobs);
    ASSERT_EQ(jobs->size(), 2u);
    EXPECT_EQ((*jobs)[0].argv, argvs[0]);
    EXPECT_EQ((*jobs)[0].output, fs::current_path() / text::PathOfUtf8("片段/a \"1\".jpg"));
    EXPECT_EQ((*jobs)[1].argv, argvs[1]);
    EXPECT_EQ((*jobs)[1].output, fs::current_path() / "out put");

    // The largest 32-bit and 64-bit numbers, to show that the widest stamp fits the space a state
    // occupies.
    const processes::ProcessStamp process{4294967295u, 18446744073709551615ull};
    // Overwrites the queued state with one of equal length, so nothing after it moves and the
    // other job stays readable.
    text.replace((*jobs)[1].stateOffset, processes::EncodeState(processes::JobState::Running, process).size(),
                 processes::EncodeState(processes::JobState::Running, process));
    jobs = processes::DecodeBatch(text);
    ASSERT_TRUE(jobs);
    EXPECT_EQ((*jobs)[0].state, processes::JobState::Queued);
    EXPECT_EQ((*jobs)[1].state, processes::JobState::Running);
    EXPECT_EQ((*jobs)[1].process, process);
    // A running job still counts as pending, and the relative name must match the absolute path
    // stored in the job.
    EXPECT_TRUE(processes::IsOutputPending(*jobs, "out put"));
    EXPECT_TRUE(processes::IsFileInUse(*jobs, text::PathOfUtf8("录像 1.mp4")));
    EXPECT_FALSE(processes::IsFileInUse(*jobs, "录像 2.mp4"));
    // The Running state alone is not enough: the predicate must also confirm the recorded stamp,
    // so a job whose process has ended no longer counts.
    EXPECT_TRUE(processes::IsOutputRunning(*jobs, "out put", [&](const auto& stamp) { return stamp == process; }));
    EXPECT_FALSE(processes::IsOutputRunning(*jobs, "out put", [](const auto&) { return false; })) << "its process died";

    // Decoding is all or nothing: one missing final character or a wrong first one gives no jobs,
    // not a partial list.
    for (const std::string& broken : {text.substr(0, text.size() - 1), "Z" + text.substr(1), std::string("Q")})
        EXPECT_FALSE(processes::DecodeBatch(broken)) << "a batch cut short or spoiled is no batch";
}

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// A line a time, each with its moment; past its bound the log starts anew and keeps the one
// before as .old, so it never grows beyond about twice the bound.
TEST(TraceLog, AppendsTimedLinesAndStartsAnewPastItsBound) {
    const fs::path folder = NewTestFolder("trace-");
    const processes::TraceLog trace(folder / "KestroSr.log");
    trace.Append("KestroSr: cannot start ffmpeg");
    std::string text = ReadAll(folder / "KestroSr.log");
    ASSERT_EQ(text.size(), std::string("2027-01-04 00:31:05Z KestroSr: cannot start ffmpeg\n").size()) << text;
    EXPECT_EQ(text.substr(text.size() - 32), "Z KestroSr: cannot start ffmpeg\n");
    EXPECT_EQ(text[4], '-');

    const std::string filler(1000, 'x');
    while (fs::file_size(folder / "KestroSr.log") < processes::TraceLog::kMaxBytes) trace.Append(filler);
    trace.Append("the last");
    EXPECT_GE(fs::file_size(folder / "KestroSr.log.old"), processes::TraceLog::kMaxBytes);
    text = ReadAll(folder / "KestroSr.log");
    EXPECT_EQ(text.substr(text.size() - 9), "the last\n");
    EXPECT_LT(text.size(), 100u);

    processes::TraceLog().Append("goes nowhere");
    const processes::TraceLog unwritable(folder / "no such folder" / "x.log");
    unwritable.Append("and nothing breaks");
    EXPECT_FALSE(fs::exists(folder / "no such folder"));
}

TEST(TraceLog, AJobThatDidNotEndWellIsNamedWithItsStatusAndOutput) {
    processes::BatchJob job;
    job.argv = {"./ffmpeg.exe", "-i", "in.mp4", "片段.mp4"};
    job.output = text::PathOfUtf8("/clips/片段.mp4");
    EXPECT_EQ(processes::JobFailureLine(job, 1),
              "vomicam-jobs: ./ffmpeg.exe ended with status 1, for " + text::Utf8Of(job.output));
    EXPECT_EQ(processes::JobFailureLine(job, std::nullopt),
              "vomicam-jobs: ./ffmpeg.exe could not be started, for " + text::Utf8Of(job.output));
    EXPECT_EQ(processes::TraceFileOf(fs::path("run") / "extraction", "vomicam-jobs"), fs::path("run") / "vomicam-jobs.log");
}
