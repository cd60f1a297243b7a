#pragma once
#include <map>
#include <mutex>
#include <string>

// The tokens the service has issued, in memory: a restart forgets them all.
class TokenBook {
public:
    explicit TokenBook(long long lifetimeSeconds) : m_lifetimeSeconds(lifetimeSeconds) {}

    enum class Check { Valid, Unknown, Replaced, Expired };
    struct Holder {
        Check check = Check::Unknown;
        std::string user;
    };

    // A fresh token for the user; the user's earlier tokens are replaced from now on.
    std::string Issue(const std::string& user);
    Holder Look(const std::string& token) const;

private:
    struct Entry {
        std::string user;
        long long issued = 0;
    };
    long long m_lifetimeSeconds;
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_tokens;
    std::map<std::string, std::string> m_latest;  // user -> newest token
};
