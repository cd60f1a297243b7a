#pragma once
#include <map>
#include <string>

#include "SignedForm.h"
#include "StandInOptions.h"
#include "TokenBook.h"
#include "UserFile.h"

// The four operations, checked and answered as the real service does: appKey, imei and the
// signature of every request, then the operation itself. Safe to call from several threads.
class WebService {
public:
    WebService(StandInOptions options, std::map<std::string, ServiceUser> users);

    struct Answer {
        int status = 200;
        std::string body;
    };
    // The operation is the last part of the path ("pcUserLogin", ...); an unknown one is 404.
    Answer Handle(const std::string& operation, const std::string& body);

private:
    Answer UserLogin(std::map<std::string, std::string>& form);
    Answer AutoLogin(const std::string& userName);
    Answer VersionCheck(const std::map<std::string, std::string>& form);
    Answer Registration(const std::map<std::string, std::string>& form);

    StandInOptions m_options;
    std::map<std::string, ServiceUser> m_users;
    TokenBook m_tokens;
};

// Failure codes of this service beside those the client knows.
inline constexpr const char* kMalformedForm = "9000";
inline constexpr const char* kBadSignature = "9001";
inline constexpr const char* kUnknownAppKey = "9002";
inline constexpr const char* kUnknownDevice = "9003";
inline constexpr const char* kNotLoggedIn = "4001";
inline constexpr const char* kBadAddress = "4002";
