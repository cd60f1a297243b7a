// PipedChild on Windows: the peer runs on the Linux side, started and stopped by the peer broker.
#include <process.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "PipedChild.h"
#include "platform/profile/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kBrokerAnswers = std::chrono::seconds(10);

// An unset and an empty variable are treated alike: both throw, so a test without a broker fails
// at once with a message instead of waiting.
fs::path Spool() {
    const char* spool = std::getenv("VOMICAM_PEER_SPOOL");
    if (!spool || !*spool) throw std::runtime_error("no peer broker: VOMICAM_PEER_SPOOL is not set");
    return text::PathOfUtf8(spool);
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks once more after the deadline, so a file that appears during the last sleep still counts,
// and a limit of zero still checks once.
bool WaitFor(const fs::path& file, Clock::duration limit) {
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(kPoll))
        if (fs::exists(file)) return true;
    return fs::exists(file);
}

// Appends to the whole name, so one request name such as w12-34 gives w12-34.start, w12-34.pid and
// so on.
fs::path WithExtension(const fs::path& request, const char* extension) {
    fs::path file = request;
    file += extension;
    return file;
}

}  // namespace

// Turns a path on drive Z: into the peer's form, so Z:\tmp\x becomes /tmp/x. Text that does not
// start with Z, a colon and a slash of either kind comes back unchanged, which lets ordinary
// options pass through the same call.
std::string PeerPath(const std::filesystem::path& path) {
    std::string text = text::Utf8Of(path);
    if (text.size() < 3 || (text[0] != 'Z' && text[0] != 'z') || text[1] != ':' || (text[2] != '\\' && text[2] != '/'))
        return text;
    text.erase(0, 2);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

PipedChild::PipedChild(std::vector<std::string> arguments) {
    // Process id and random number together keep the requests of parallel tests apart in the
    // shared spool.
    m_request = Spool() / ("w" + std::to_string(_getpid()) + "-" + std::to_string(std::random_device{}()));
    std::string request;
    // Every argument ends in a zero byte, so arguments may contain spaces and line breaks.
    for (const auto& argument : arguments) request += PeerPath(text::PathOfUtf8(argument)) + '\0';
    // Written under another name and then renamed, so the broker never finds a half-written .start
    // file. The temporary stream is closed before the rename.
    const fs::path written = WithExtension(m_request, ".start.new");
    std::ofstream(written, std::ios::binary) << request;
    fs::rename(written, WithExtension(m_request, ".start"));

    // Polls for two possible answers at once, which WaitFor cannot do: .pid means started, .failed
    // carries the reason.
    for (const auto end = Clock::now() + kBrokerAnswers; Clock::now() < end; std::this_thread::sleep_for(kPoll)) {
        if (fs::exists(WithExtension(m_request, ".pid"))) return;
        if (fs::exists(WithExtension(m_request, ".failed")))
            throw std::runtime_error("the peer broker cannot start " + arguments[0] + ": " +
                                     Content(WithExtension(m_request, ".failed")));
    }
    throw std::runtime_error("the peer broker did not answer; is its CTest fixture running?");
}

PipedChild::~PipedChild() {
    std::ofstream(WithExtension(m_request, ".stop"));
    // The result is ignored: after ten seconds without an answer the files are removed anyway.
    WaitFor(WithExtension(m_request, ".stopped"), kBrokerAnswers);
    for (const char* extension : {".taken", ".pid", ".out", ".err", ".stopped", ".failed"}) {
        // The overload with an error code keeps a missing or locked file from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove(WithExtension(m_request, extension), ignored);
    }
}

// Rereads the output file on each round and searches from m_read, the offset after the last line
// returned. With "a\nb" in the file the first call returns "a" and moves m_read to 2; "b" is held
// back until its newline arrives. The file is read at least once even with a timeout of zero. A
// timeout gives an empty string, as an empty line does.
std::string PipedChild::ReadLine(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        const std::string output = Content(WithExtension(m_request, ".out"));
        const std::size_t newline = output.find('\n', m_read);
        if (newline != std::string::npos) {
            std::string line = output.substr(m_read, newline - m_read);
            m_read = newline + 1;
            return line;
        }
        std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < end);
    return {};
}
