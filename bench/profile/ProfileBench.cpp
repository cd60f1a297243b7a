// One key of a 300-line recorder profile, read and written, beside the floor of merely reading
// the file into memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/profile/PrivateProfile.h"

namespace fs = std::filesystem;

namespace {

class Profile {
public:
    Profile() {
        std::string pattern = (fs::temp_directory_path() / "profile-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        std::ofstream out(File());
        // 30 sections of 9 keys: 300 lines, the key asked for in the last section.
        for (int s = 0; s < 30; ++s) {
            out << "[Section" << s << "]\n";
            for (int k = 0; k < 9; ++k) out << "Key" << k << "=value of key " << k << " in section " << s << "\n";
        }
        out << "[Publish]\nStartStreamHotkey=49\nSavePath=/home/player/kestroTemp/kestro.mp4\n";
    }
    ~Profile() { fs::remove_all(m_folder); }
    fs::path File() const { return m_folder / "kestro.ini"; }

private:
    fs::path m_folder;
};

void ReadFileFloor(benchmark::State& state) {
    Profile profile;
    for (auto _ : state) {
        std::ifstream in(profile.File(), std::ios::binary);
        std::string content(std::istreambuf_iterator<char>(in), {});
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(ReadFileFloor);

void ReadOneKey(benchmark::State& state) {
    Profile profile;
    for (auto _ : state) {
        auto value = profile::GetPrivateProfileStringW(u"Publish", u"SavePath", u"", 100, profile.File());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ReadOneKey);

void WriteOneKey(benchmark::State& state) {
    Profile profile;
    int n = 0;
    for (auto _ : state) {
        const std::u16string value = n++ % 2 ? u"49" : u"50";
        benchmark::DoNotOptimize(profile::WritePrivateProfileStringW(u"Publish", u"StartStreamHotkey", value,
                                                                     profile.File()));
    }
}
BENCHMARK(WriteOneKey);

}  // namespace

BENCHMARK_MAIN();
