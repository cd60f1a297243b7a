// One key of a 300-line recorder profile, read and written, beside the floor of merely reading
// the file into memory. A plain program, so that the same code measures the Linux build and
// the Windows build (under wine), for which no benchmark library is at hand.
//
// The profile is made in a fresh folder in the system's temporary folder. Prints one line per
// figure: its name, the median time of one operation in microseconds over several rounds, and
// the operations timed; fails when a read or a write does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/profile/PrivateProfile.h"

namespace fs = std::filesystem;

namespace {

class Profile {
public:
    Profile() {
        m_folder = fs::temp_directory_path() / ("profile-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
        std::ofstream out(File(), std::ios::binary);
        // 30 sections of 9 keys: 300 lines, the key asked for in the last section.
        for (int s = 0; s < 30; ++s) {
            out << "[Section" << s << "]\n";
            for (int k = 0; k < 9; ++k) out << "Key" << k << "=value of key " << k << " in section " << s << "\n";
        }
        out << "[Publish]\nStartStreamHotkey=49\nSavePath=/home/player/kestroTemp/kestro.mp4\n";
    }
    ~Profile() { fs::remove_all(m_folder); }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    fs::path File() const { return m_folder / "kestro.ini"; }

private:
    fs::path m_folder;
};

using Clock = std::chrono::steady_clock;

// Microseconds per operation: rounds of at least a quarter second each, the median round.
double MicrosecondsPerOperation(const std::function<void()>& operation, long& timed) {
    constexpr int kRounds = 7;
    constexpr auto kRoundLength = std::chrono::milliseconds(250);
    long batch = 1;
    for (auto start = Clock::now(); Clock::now() - start < kRoundLength / 5; batch *= 2)
        for (long i = 0; i < batch; ++i) operation();
    std::vector<double> perOperation;
    timed = 0;
    for (int round = 0; round < kRounds; ++round) {
        long count = 0;
        const auto start = Clock::now();
        auto elapsed = Clock::duration::zero();
        while (elapsed < kRoundLength) {
            for (long i = 0; i < batch; ++i) operation();
            count += batch;
            elapsed = Clock::now() - start;
        }
        perOperation.push_back(std::chrono::duration<double, std::micro>(elapsed).count() / static_cast<double>(count));
        timed += count;
    }
    std::nth_element(perOperation.begin(), perOperation.begin() + kRounds / 2, perOperation.end());
    return perOperation[kRounds / 2];
}

void Report(const char* name, const std::function<void()>& operation) {
    long timed = 0;
    const double microseconds = MicrosecondsPerOperation(operation, timed);
    std::printf("%s %.2f %ld\n", name, microseconds, timed);
    std::fflush(stdout);
}

}  // namespace

int main() {
    const Profile profile;
    std::string content;
    bool failed = false;

    Report("ReadFileFloor", [&] {
        std::ifstream in(profile.File(), std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
        failed |= content.empty();
    });
    Report("ReadOneKey", [&] {
        failed |= profile::GetPrivateProfileStringW(u"Publish", u"SavePath", u"", 100, profile.File()).empty();
    });
    int n = 0;
    Report("WriteOneKey", [&] {
        const std::u16string value = n++ % 2 ? u"49" : u"50";
        failed |= !profile::WritePrivateProfileStringW(u"Publish", u"StartStreamHotkey", value, profile.File());
    });
    return failed ? 1 : 0;
}
