// Our MD5 beside OpenSSL's in the same run, and one login round trip against the stand-in
// service on loopback (127.4.0.2 unless VOMICAM_BENCH_HOST names another loopback address).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KESTROUI/service/Login.h"
#include "KESTROUI/service/Md5.h"
#include "platform/linux/CurlHttpExchange.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/linux/SodiumSecretBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/StandInService.h"

namespace fs = std::filesystem;

namespace {

// A fixed pattern, so every run hashes the same bytes. The values stay within 0 to 250 and repeat
// every 251 bytes; index 2 gives 262 % 251 = 11.
std::string Input(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    return bytes;
}

// The digest buffer must hold at least the 16 bytes of an MD5; the callers give EVP_MAX_MD_SIZE.
void OpenSslMd5(const std::string& bytes, unsigned char* digest) {
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
}

void Md5Ours(benchmark::State& state) {
    const std::string bytes = Input(static_cast<std::size_t>(state.range(0)));
    // The input is built outside the timed loop. Each pass makes a new object and also pays for
    // the hex text, while the OpenSSL side stops at the raw digest.
    for (auto _ : state) benchmark::DoNotOptimize(CMd5(bytes).HexDigest());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// 200 bytes show the fixed cost of a call, 1 MiB the throughput.
BENCHMARK(Md5Ours)->Arg(200)->Arg(1 << 20);

void Md5OpenSsl(benchmark::State& state) {
    const std::string bytes = Input(static_cast<std::size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        OpenSslMd5(bytes, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Md5OpenSsl)->Arg(200)->Arg(1 << 20);

// Both on the same bytes, alternating, so the ratio sees the same machine state.
void Md5OursOverOpenSsl(benchmark::State& state) {
    const std::string bytes = Input(1 << 20);
    unsigned char digest[EVP_MAX_MD_SIZE];
    std::chrono::duration<double> ours{}, theirs{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CMd5(bytes).HexDigest());
        // One clock reading ends our share and starts the other, so nothing between the two goes
        // uncounted.
        const auto middle = std::chrono::steady_clock::now();
        OpenSslMd5(bytes, digest);
        benchmark::DoNotOptimize(digest);
        ours += middle - start;
        theirs += std::chrono::steady_clock::now() - middle;
    }
    // A ratio of the totals, not a mean of ratios: 3 s against 2 s gives 1.5, and above 1 means
    // ours is slower.
    state.counters["time_ratio"] = ours.count() / theirs.count();
}
BENCHMARK(Md5OursOverOpenSsl);

// An installation folder of its own with the stand-in service listening for it.
class LoopbackService {
public:
    LoopbackService() {
        const char* host = std::getenv("VOMICAM_BENCH_HOST");
        // An unset and an empty variable both lead to the default address.
        m_host = host && *host ? host : "127.4.0.2";
        std::string pattern = (fs::temp_directory_path() / "service-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        fs::create_directories(m_root / "VKS");
        // Host is changed in a copy, so the shipped configuration stays as it is. The service
        // starts only after the copy is complete, as it is given that file.
        fs::copy_file(VOMICAM_SHIPPED_CONFIGURATION, m_root / "vomicam.ini");
        profile::WritePrivateProfileStringW(u"Service", u"Host", std::u16string(m_host.begin(), m_host.end()),
                                            m_root / "vomicam.ini");
        // Holds for the whole process and replaces an earlier value. The login benchmarks create
        // this object first, so whatever looks the variable up later finds the scratch folder.
        setenv("VOMICAM_DATA_DIR", (m_root / "data").c_str(), 1);
        // The one account both login benchmarks use; the password is kept as its MD5.
        m_service.emplace(m_host, m_root / "vomicam.ini",
                          std::vector<StandInService::User>{{"player", UpperMd5("vomicam"), "nick"}});
    }
    ~LoopbackService() {
        // The service goes before the folder that holds its configuration.
        m_service.reset();
        fs::remove_all(m_root);
    }
    fs::path ConfigurationFile() const { return m_root / "vomicam.ini"; }
    const fs::path& Root() const { return m_root; }

private:
    std::string m_host;
    fs::path m_root;
    // Optional so that it can start after the files are written and end before they are removed.
    std::optional<StandInService> m_service;
};

// Answers at once, so a message cannot leave the benchmark waiting for a click.
class SilentBox : public ports::MessageBox {
public:
    ports::MessageBoxAnswer Show(const std::u16string&, ports::MessageBoxButtons, const std::u16string&) override {
        return ports::MessageBoxAnswer::Ok;
    }
};

// Sign, post, read the reply and store the whole login state, as the login button does.
void LoginRoundTrip(benchmark::State& state) {
    // Declared first and so destroyed last: the service outlives the client that talks to it. All
    // the setup stays outside the timed loop.
    LoopbackService service;
    const Configuration configuration(service.ConfigurationFile());
    platform_linux::IconvCodePages codePages(configuration);
    platform_linux::SodiumSecretBox box(platform_linux::SodiumSecretBox::UserKeyFile());
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles(profiles, settings::Installation(service.Root()));
    StoredForms forms(settingsFiles, box, configuration);
    platform_linux::CurlHttpExchange exchange(configuration);
    ServiceClient client(configuration, codePages, forms, exchange);
    LoginState loginState(settingsFiles, forms);
    SilentBox messageBox;
    for (auto _ : state) {
        if (!LogIn(client, loginState, messageBox, LoginInput{u"player", u"vomicam", true, true}).succeeded) {
            // SkipWithError does not leave the loop by itself, so the break is needed.
            state.SkipWithError("the login did not succeed");
            break;
        }
    }
}
BENCHMARK(LoginRoundTrip)->Unit(benchmark::kMillisecond);

// The exchange alone: the same signed login posted and its reply read, nothing stored.
void LoginExchangeOnly(benchmark::State& state) {
    LoopbackService service;
    const Configuration configuration(service.ConfigurationFile());
    platform_linux::IconvCodePages codePages(configuration);
    platform_linux::SodiumSecretBox box(platform_linux::SodiumSecretBox::UserKeyFile());
    ProfileFiles profiles;
    const settings::SettingsFiles settingsFiles(profiles, settings::Installation(service.Root()));
    StoredForms forms(settingsFiles, box, configuration);
    platform_linux::CurlHttpExchange exchange(configuration);
    ServiceClient client(configuration, codePages, forms, exchange);
    SilentBox messageBox;
    // Name and password come first, then the signature, then the body, so the body is made from
    // the complete request. Here the password is hashed by hand, while LogIn above is given the
    // plain one.
    CServiceRequest request = client.NewRequest();
    request.SetLoginName(u"player");
    request.SetPassword(UpperMd5("vomicam"));
    request.MakeSignature(kUserLogin);
    // Built once, so the loop times only the post and the check of the reply; the gap to
    // LoginRoundTrip is the cost of everything else a login does.
    const std::string body = *request.MakeBody(kUserLogin);
    for (auto _ : state) {
        if (!ReplyHasCode(client.Post(kUserLoginPath, body, messageBox, kCannotConnectMessage), "0")) {
            state.SkipWithError("the login did not succeed");
            break;
        }
    }
}
BENCHMARK(LoginExchangeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
