// The save folder on a file system that is full, and on one mounted read-only, while clips are
// cut into it: nothing is shown (the cut's result is not looked at), no broken clip or picture
// is left to be listed, the clip the player already has survives byte for byte, and nothing
// hangs. A small tmpfs in a private mount
// namespace stands in for the disk, since this suite may run as root, whom file modes stop
// not.
#include <sched.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "FaultWatch.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/profile/ProfileFiles.h"
#include "RecordingFakes.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RealProcesses.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Mounts a small tmpfs over the save folder, puts a recording and an older clip on it, makes it
// full or read-only, then has two clips cut and looks at what is left. The order in SetUp carries
// the test: the mount namespace must be private before anything is mounted, and the files must be
// in place before the fault, since afterwards nothing can be written. Cut starts the extraction
// and waits until its batches and processes are gone, so the checks see the final state.
constexpr std::int64_t kRequested = 1'700'000'000;
// Shaped like the cut's own output names but with another recording's stamp, so the cut has no
// reason to write to it.
const char kKeptClip[] = "905-01-12-14-09-29-00.mp4";

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Fault { Full, ReadOnly };

// The test framework finds this by argument lookup and prints the parameter as a word. It must
// stay in the same namespace as Fault.
void PrintTo(Fault fault, std::ostream* out) { *out << (fault == Fault::Full ? "full" : "read-only"); }

class SaveFolderFaults : public testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        // Only this process and its children see the mount; it goes when they end.
        if (::unshare(CLONE_NEWNS) != 0)
            GTEST_SKIP() << "a private mount namespace is not permitted here (unshare: " << std::strerror(errno)
                         << "); the full and read-only save folder rows need one";
        // A new namespace starts with the old one's propagation settings, so on a system with
        // shared mounts the tmpfs below would show up outside. This cuts the tie for all mounts.
        ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        InstallFfmpegIn(installation.Root());
        m_save = installation.SystemDrive() / "kestroTemp";
        fs::create_directories(m_save);
        settingsFiles.WriteSavePath(settings::TextOf(m_save / "kestro.mp4"));
        // If the cut wrote to some other folder, the mounted one would stay untouched and the
        // checks would prove nothing.
        ASSERT_EQ(recording::SaveFolder(settingsFiles, system), m_save) << "SavePath holds the whole folder";
        const fs::path recording = SyntheticRecording(BuildDir() / "test-media", 60, 160, 120);
        // Room for the two copies made below plus 1 MiB. A recording of 3 MiB gives a file system
        // of 7 MiB, so both copies fit and the filler has little left to take.
        const auto room = fs::file_size(recording) * 2 + (1 << 20);
        const std::string options = "size=" + std::to_string(room) + ",mode=0755";
        ASSERT_EQ(::mount("vomicam-test", m_save.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()), 0)
            << std::strerror(errno);
        // Set once the mount has succeeded, so that a skipped or failed SetUp leaves TearDown
        // nothing to unmount.
        m_mounted = true;
        // The stamp in this name is the one that Cut passes to the extraction.
        fs::copy_file(recording, m_save / "12-14-09-30-15-tmp.mp4");
        fs::copy_file(recording, m_save / kKeptClip);
        m_kept = Bytes(m_save / kKeptClip);
        if (GetParam() == Fault::Full) {
            // Fills what is left, to the last page.
            const int filler = ::open((m_save / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(filler, 0);
            const std::string block(4096, 'x');
            // A short write counts as progress and the loop goes on, so it stops when not one more
            // byte fits. errno is checked straight after, before another call can change it.
            while (::write(filler, block.data(), block.size()) > 0) {
            }
            EXPECT_EQ(errno, ENOSPC);
            ::close(filler);
            struct statvfs space {};
            ASSERT_EQ(::statvfs(m_save.c_str(), &space), 0);
            ASSERT_EQ(space.f_bavail, 0u) << "the folder is not full";
        } else {
            // A remount replaces the mount's flags, so the two from the first mount are given
            // again beside the read-only one.
            ASSERT_EQ(::mount(nullptr, m_save.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                              nullptr),
                      0)
                << std::strerror(errno);
        }
    }
    void TearDown() override {
        // The lazy unmount succeeds even if a process still holds a file open there. It has to
        // happen before the installation is destroyed, as a mount point cannot be removed.
        if (m_mounted) ::umount2(m_save.c_str(), MNT_DETACH);
    }

    void Cut() {
        recording::Marks marks;
        marks.times[0] = kRequested;
        marks.times[1] = kRequested + 30;
        marks.times[2] = kRequested + 40;
        // Three times are filled in with a count of 2: kRequested itself, then moments 30 s and 40
        // s after it. The test looks for the outputs numbered 01 and 02.
        marks.count = 2;
        MustReturn([&] {
            recording::ExtractClips(u"12-14-09-30-15", marks, {settingsFiles, files, launcher, system, clock, localTime});
            // The extraction works in batches kept in the runtime folder, and its call can return
            // while they are pending. MustReturn's default of 30 s spans the whole lambda, so that
            // bound is the one that ends a hang.
            WaitUntil([&] { return !BatchesPendingIn(installation.RuntimeFolder() / "extraction"); }, 120s);
            WaitUntil([&] { return ProcessesWorkingIn(installation.Root()).empty(); }, 10s);
        });
    }

    TempInstallation installation;
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles{profiles, settings::Installation(installation.Root())};
    fs::path m_save;
    bool m_mounted = false;
    std::string m_kept;
    platform_linux::LinuxFileSystem files;
    // The launcher and the system information read folders from the installation as they are
    // built, so the installation has to be declared first.
    platform_linux::LinuxProcessLauncher launcher{
        platform_linux::JobPool{JobRunnerProgram(), installation.RuntimeFolder() / "extraction", 2}};
    FixedSystemInfo system{installation.SystemDrive()};
    FakeClock clock;
    FixedLocalTime localTime;
};

TEST_P(SaveFolderFaults, CuttingLeavesNoBrokenClipAndTheClipAlreadyThereSurvives) {
    Cut();
    EXPECT_TRUE(ProcessesWorkingIn(installation.Root()).empty()) << "every ffmpeg ended";
    EXPECT_EQ(Bytes(m_save / kKeptClip), m_kept);
    EXPECT_TRUE(fs::exists(m_save / "12-14-09-30-15-tmp.mp4")) << "the recording stays";
    // Two marks with a clip and a picture each make four names. On the full file system a name may
    // still be created although no byte fits, so an empty or cut-short file is what this would
    // catch.
    for (const char* output : {"2130-01-12-14-09-30-15.mp4", "2130-01-12-14-09-30-15.JPG", "2130-02-12-14-09-30-15.mp4",
                               "2130-02-12-14-09-30-15.JPG"})
        EXPECT_FALSE(fs::exists(m_save / output)) << output << " cannot be whole, so it must not be there at all";
}

// Test names may not contain a dash, so the read-only row is named differently here than PrintTo
// prints it.
INSTANTIATE_TEST_SUITE_P(Rows, SaveFolderFaults, testing::Values(Fault::Full, Fault::ReadOnly),
                         [](const testing::TestParamInfo<Fault>& row) { return row.param == Fault::Full ? "Full" : "ReadOnly"; });

}  // namespace
