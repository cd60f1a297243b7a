#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PipedChild.h"

// The stand-in web service (outside/service) running for one test on the given loopback
// address, port 8080, with the given users and extra options. It reads the operator's values
// from the configuration file given; its control file lives beside the users file.
// Stopped (SIGTERM, then waited for) on destruction.
class StandInService {
public:
    struct User {
        std::string name;      // UTF-8
        std::string passwordMd5;  // upper-case hex, as the login request carries it
        std::string nickname;  // UTF-8
    };

    StandInService(const std::string& host, const std::filesystem::path& configuration, const std::vector<User>& users,
                   const std::vector<std::string>& extraOptions = {});
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Replaces the control file's content (sections named after operations).
    void Control(const std::string& text) const;
    const std::filesystem::path& ControlFile() const { return m_control; }
    // Lines the service printed after it started listening, read so far (blocks for none).
    std::string Output();

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_control;
    std::unique_ptr<PipedChild> m_service;
};

// The service's executable in the build tree (the Linux build's, for the Windows tests).
std::filesystem::path StandInServiceProgram();
// The raw peer's (RawPeer.cpp), likewise.
std::string RawPeerProgram();
