/*
 * Runs the web service as a child process for one test. The constructor writes the users file and
 * an empty control file into a fresh folder, passes both paths to the child and returns once the
 * child reports that it listens. The destructor ends the child first, so nothing is using the
 * folder when it is deleted.
 */
#include "StandInService.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "TempInstallation.h"

std::filesystem::path StandInServiceProgram() { return VOMICAM_SERVICE_PROGRAM; }
std::string RawPeerProgram() { return VOMICAM_RAW_PEER; }

StandInService::StandInService(const std::string& host, const std::filesystem::path& configuration,
                               const std::vector<User>& users, const std::vector<std::string>& extraOptions) {
    m_folder = NewTestFolder("standin-service-");
    m_control = m_folder / "control.ini";
    const auto userFile = m_folder / "users.txt";
    {
        // The enclosing block closes the stream, so the lines are on disk before the child starts.
        std::ofstream out(userFile, std::ios::binary);
        for (const auto& user : users)
            out << user.name << '\t' << user.passwordMd5 << '\t' << user.nickname << '\n';
    }
    Control("");

    std::vector<std::string> arguments = {StandInServiceProgram().string(), "--config", configuration.string(),
                                          "--host", host, "--users", userFile.string(), "--control",
                                          m_control.string()};
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    m_service = std::make_unique<PipedChild>(std::move(arguments));
    const std::string line = m_service->ReadLine(10000);
    if (line.rfind("listening on", 0) != 0) throw std::runtime_error("the stand-in service did not start: " + line);
}

StandInService::~StandInService() {
    m_service.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void StandInService::Control(const std::string& text) const {
    // Written beside the target and renamed over it, so a reader finds either the old content or
    // the new, not half of it. The stream is a temporary that closes at the end of its statement,
    // before the rename.
    const auto temporary = m_control.string() + ".new";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(temporary, m_control);
}

std::string StandInService::Output() {
    std::string output;
    for (std::string line; !(line = m_service->ReadLine(0)).empty();) output += line + "\n";
    return output;
}
