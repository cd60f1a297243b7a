// What crosses to other programs, measured by one code on each platform, so that the Windows
// build (under wine) stands beside the Linux one:
//   extraction  how long ExtractClips holds the UI thread for 99 marks in a process that holds
//               256 MB (every launch goes to a job runner; the "ffmpeg" run ends at once)
//   put         a 20 MB put to the object store on loopback, through the program's client, and
//               its rate at the median
//   round trip  a window message to a window of another process of ours and its answer
//
//   platform_bench             run in the test environment (VOMICAM_SOURCE_DIR, VOMICAM_BUILD_DIR)
//   platform_bench --peer TITLE   the other process of the round trip
//
// Prints one line per figure: its name, median, 99th percentile (or worst) and the count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "KESTROUI/library/OSSClient.h"
#include "KESTROUI/library/ObjectAddress.h"
#include "KESTROUI/recording/ClipExtraction.h"
#include "KESTROUI/settings/SettingsFiles.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/profile/Utf16.h"
#include "platform/profile/Utf8Path.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedLocalTime.h"
#include "tests/support/FixedSystemInfo.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/TempInstallation.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kPing = 0x8001, kQuit = 0x8002;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Times in milliseconds; the note, if any, is worked out from the median.
void Print(const char* figure, std::vector<double> times, const std::function<std::string(double)>& note = {}) {
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[static_cast<std::size_t>(0.99 * static_cast<double>(times.size() - 1))];
    std::printf("%-12s median %.3f ms  p99 %.3f ms  worst %.3f ms  n %zu%s\n", figure, median, p99, times.back(),
                times.size(), note ? ("  " + note(median)).c_str() : "");
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration limit) {
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(10ms))
        if (done()) return true;
    return false;
}

// The job runner and an "ffmpeg" that ends at once (the runner itself, without a batch),
// copied into the installation, which is the current folder.
fs::path InstallRunner() {
    const fs::path runner = BuildDir() / kJobRunnerInBuild;
    fs::copy_file(runner, runner.filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(runner, fs::path("ffmpeg").replace_extension(runner.extension()),
                  fs::copy_options::overwrite_existing);
    return fs::current_path() / runner.filename();
}

bool NothingPending(const fs::path& pool) {
    std::error_code error;
    for (fs::directory_iterator it(pool, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".batch") return false;
    return true;
}

void Extraction(const TempInstallation& installation, const fs::path& runner) {
    constexpr int kMarks = 99, kRounds = 5;
    constexpr std::size_t kHeld = 256u << 20;
    const auto held = std::make_unique<char[]>(kHeld);
    std::memset(held.get(), 1, kHeld);  // touched, so every page is really there
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles(profiles, settings::Installation(installation.Root()));
    settingsFiles.WriteSavePath(u"kestroTemp/kestro.mp4");
    fs::create_directories("kestroTemp");
    std::ofstream("kestroTemp/00-00-00-00-05-tmp.mp4").put(0);
    const fs::path pool = installation.RuntimeFolder() / "extraction";
    LocalProcessLauncher launcher(processes::JobPool{runner, pool, 2});
    LocalFileSystem files;
    FixedSystemInfo system(".");
    FakeClock clock;
    FixedLocalTime localTime;
    recording::Marks marks;
    marks.times[0] = clock.NowSeconds();
    for (int i = 1; i <= kMarks; ++i)
        marks.times[static_cast<std::size_t>(i)] = clock.NowSeconds() + 30 + 4 * (i - 1) % 76;
    marks.count = kMarks;
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        recording::ExtractClips(u"00-00-00-00-05", marks, {settingsFiles, files, launcher, system, clock, localTime});
        times.push_back(Milliseconds(Clock::now() - start));
        if (!WaitUntil([&] { return NothingPending(pool); }, 120s)) throw std::runtime_error("the cuts never ended");
    }
    Print("extraction", times);
}

class Failing : public OSS::OSSClientCallback {
public:
    void OnPutObjectFailed(const std::string&, const std::string&, const std::string& why) override { error = why; }
    std::string error;
};

void Put(const TempInstallation& installation) {
    constexpr std::size_t kSize = 20'480'000;
    constexpr int kRounds = 10;
    std::vector<unsigned char> content(kSize);
    for (std::size_t i = 0; i < kSize; ++i) content[i] = static_cast<unsigned char>(i * 131 % 251);
    ObjectStoreService store(installation.ConfigurationFile());
    const Configuration configuration(installation.ConfigurationFile());
    const auto factory = LocalObjectStoreFactory(configuration);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        OSS::OSSClient client(factory, "http://" + store.EndpointHost(), configuration.StorageAccessKeyId(),
                              configuration.StorageAccessKeySecret());
        Failing callback;
        client.m_callback = &callback;
        const auto start = Clock::now();
        if (!client.PutObject_Async(std::string(library::kVideoBucket), "bench/clip.mp4", content.data(),
                                    static_cast<std::int32_t>(content.size()), OSS::ObjectMetadata()))
            throw std::runtime_error("the put failed: " + callback.error);
        times.push_back(Milliseconds(Clock::now() - start));
    }
    Print("put", times, [](double median) { return std::to_string(kSize / 1e3 / median) + " MB/s"; });
}

void RoundTrip(const TempInstallation& installation, const std::string& self) {
    constexpr int kTrips = 2000;
    const std::string title = "bench-peer-" + std::to_string(Clock::now().time_since_epoch().count());
    LocalProcessLauncher launcher(
        processes::JobPool{fs::current_path() / fs::path(BuildDir() / kJobRunnerInBuild).filename(),
                           installation.RuntimeFolder() / "peer", 0});
    if (!launcher.LaunchBatch({{self, "--peer", title}})) throw std::runtime_error("the peer cannot start");
    const auto desktop = OpenLocalDesktop();
    std::optional<ports::WindowId> peer;
    if (!desktop ||
        !desktop->ServeOwnWindowsUntil(
            [&] { return (peer = desktop->FindWindow(u"VomicamBenchPeer", text::FromUtf8(title))).has_value(); }, 30s))
        throw std::runtime_error("the peer's window never came");
    std::vector<double> times;
    for (int i = 0; i < kTrips; ++i) {
        const auto start = Clock::now();
        const auto answer = desktop->SendMessageTimeout(*peer, kPing, static_cast<std::uint64_t>(i), 0, 5s);
        times.push_back(Milliseconds(Clock::now() - start));
        if (answer != i + 1) throw std::runtime_error("the peer answered wrongly");
    }
    desktop->SendMessageTimeout(*peer, kQuit, 0, 0, 5s);
    Print("round trip", times);
}

int Peer(const std::string& title) {
    const auto desktop = OpenLocalDesktop();
    bool quit = false;
    if (!desktop || !desktop->RegisterWindow(u"VomicamBenchPeer", text::FromUtf8(title),
                                             [&](std::uint32_t message, std::uint64_t wParam, std::uint64_t) {
                                                 if (message == kQuit) quit = true;
                                                 return static_cast<std::int64_t>(wParam + 1);
                                             }))
        return 1;
    desktop->ServeOwnWindowsUntil([&] { return quit; }, 10min);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return Peer(argv[2]);
    try {
        const std::string self = text::Utf8Of(fs::absolute(argv[0]));
        TempInstallation installation;
        const fs::path runner = InstallRunner();
        Extraction(installation, runner);
        Put(installation);
        RoundTrip(installation, self);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "platform_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
