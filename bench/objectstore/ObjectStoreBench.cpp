// A 20 MB put through our client beside the same put by the curl program (--aws-sigv4), to the
// same object store on loopback, in one run. Both send the content's SHA-256 as
// x-amz-content-sha256; for curl it is worked out beforehand and the file is in the page cache,
// while our client hashes the bytes it is given inside each put.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KESTROUI/library/OSSClient.h"
#include "platform/linux/CurlObjectStore.h"
#include "platform/profile/Configuration.h"
#include "tests/support/ObjectStoreService.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSize = 20480000;

std::vector<unsigned char> Content() {
    std::vector<unsigned char> bytes(kSize);
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<unsigned char>(i * 131 % 251);
    return bytes;
}

std::string Sha256Hex(const std::vector<unsigned char>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

class FailingCallback : public OSS::OSSClientCallback {
public:
    void OnPutObjectFailed(const std::string&, const std::string&, const std::string& why) override {
        throw std::runtime_error("put failed: " + why);
    }
};

// The store, the content (in memory and as a cached file) and both ways of putting it.
class Setting {
public:
    Setting() {
        std::string pattern = (fs::temp_directory_path() / "objectstore-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        fs::copy_file(VOMICAM_SHIPPED_CONFIGURATION, m_root / "vomicam.ini");
        m_configuration.emplace(m_root / "vomicam.ini");
        m_store.emplace(m_root / "vomicam.ini");
        m_factory = platform_linux::CurlObjectStoreFactory(*m_configuration);
        m_content = Content();
        m_hash = Sha256Hex(m_content);
        std::ofstream(m_root / "clip.mp4", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_content.data()), static_cast<std::streamsize>(m_content.size()));
        // The key stays off the command line.
        std::ofstream(m_root / "curl.conf") << "user = \"" << m_configuration->StorageAccessKeyId() << ":"
                                            << m_configuration->StorageAccessKeySecret() << "\"\n";
        fs::permissions(m_root / "curl.conf", fs::perms::owner_read | fs::perms::owner_write);
        // The store's first write makes its folders; neither side should pay for that.
        PutOurs();
        PutWithCurl();
    }
    ~Setting() {
        m_store.reset();
        fs::remove_all(m_root);
    }

    const std::vector<unsigned char>& Bytes() const { return m_content; }

    void PutOurs() {
        OSS::OSSClient client(m_factory, "http://" + m_store->EndpointHost(), m_configuration->StorageAccessKeyId(),
                              m_configuration->StorageAccessKeySecret());
        FailingCallback callback;
        client.m_callback = &callback;
        client.PutObject_Async("kestro-release", "bench-ours.mp4", m_content.data(),
                               static_cast<std::int32_t>(m_content.size()), OSS::ObjectMetadata());
    }

    void PutWithCurl() {
        std::vector<std::string> arguments = {
            "curl", "-sS", "-f", "-o", "/dev/null", "-K", (m_root / "curl.conf").string(), "--aws-sigv4",
            "aws:amz:" + m_configuration->StorageRegion() + ":s3", "-H", "x-amz-content-sha256: " + m_hash, "-T",
            (m_root / "clip.mp4").string(), "http://kestro-release." + m_store->EndpointHost() + "/bench-curl.mp4"};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start curl");
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("curl's put failed");
    }

private:
    fs::path m_root;
    std::optional<Configuration> m_configuration;
    std::optional<ObjectStoreService> m_store;
    ports::ObjectStoreFactory m_factory;
    std::vector<unsigned char> m_content;
    std::string m_hash;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

void PutOurClient(benchmark::State& state) {
    TheSetting();
    for (auto _ : state) TheSetting().PutOurs();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(PutOurClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void PutCurlProgram(benchmark::State& state) {
    TheSetting();
    for (auto _ : state) TheSetting().PutWithCurl();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(PutCurlProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of our put that curl is spared here: hashing the content.
void HashContent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Sha256Hex(TheSetting().Bytes()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(HashContent)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Put>
std::chrono::duration<double> Timed(Put put) {
    const auto start = std::chrono::steady_clock::now();
    put();
    return std::chrono::steady_clock::now() - start;
}

// Both in turn, each first every other time, so the ratio sees the same machine state: our
// throughput over curl's.
void PutOursOverCurl(benchmark::State& state) {
    TheSetting();
    std::chrono::duration<double> ours{}, theirs{};
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) ours += Timed([] { TheSetting().PutOurs(); });
        theirs += Timed([] { TheSetting().PutWithCurl(); });
        if (!oursFirst) ours += Timed([] { TheSetting().PutOurs(); });
        oursFirst = !oursFirst;
    }
    state.counters["throughput_ratio"] = theirs.count() / ours.count();
}
BENCHMARK(PutOursOverCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
