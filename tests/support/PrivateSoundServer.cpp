#include "PrivateSoundServer.h"

#include <cstdlib>

#include "platform/profile/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// The folder of the socket "unix:<folder>/native" the launcher names; empty without one.
std::string ServerFolder() {
    const char* server = std::getenv("PULSE_SERVER");
    const std::string named = server ? server : "";
    const std::string prefix = "unix:", socket = "/native";
    if (named.rfind(prefix, 0) != 0 || named.size() <= prefix.size() + socket.size() ||
        named.compare(named.size() - socket.size(), socket.size(), socket) != 0)
        return {};
    return named.substr(prefix.size(), named.size() - prefix.size() - socket.size());
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() : m_folder(ServerFolder()) {
    if (m_folder.empty()) return;
    m_server = std::make_unique<PipedChild>(std::vector<std::string>{VOMICAM_SOUND_SERVER_SCRIPT, "serve", m_folder});
    if (m_server->ReadLine(30000) != "ready") m_server.reset();
}

void PrivateSoundServer::PlayTone(const std::string& sink, int hertz, int seconds) {
    m_tones.push_back(std::make_unique<PipedChild>(std::vector<std::string>{
        VOMICAM_SOUND_SERVER_SCRIPT, "tone", m_folder, sink, std::to_string(hertz), std::to_string(seconds)}));
    m_tones.back()->ReadLine(20000);
}

void PrivateSoundServer::MakeDefault(const std::string& kind, const std::string& name) {
    PipedChild change({VOMICAM_SOUND_SERVER_SCRIPT, "default", m_folder, kind, name});
    change.ReadLine(10000);
}

void PrivateSoundServer::Kill() {
    m_tones.clear();
    m_server.reset();
}

double BandLevel(const fs::path& file, int hertz, double from, double seconds) {
    PipedChild level({VOMICAM_SOUND_SERVER_SCRIPT, "level", text::Utf8Of(file), std::to_string(hertz),
                      std::to_string(from), std::to_string(seconds)});
    const std::string line = level.ReadLine(60000);
    return line.empty() ? -200 : std::atof(line.c_str());
}
