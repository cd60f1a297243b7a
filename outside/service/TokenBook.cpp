/*
 * Issues random login tokens and judges the ones presented later. Issue files a token under its
 * user and time and makes it that user's newest; Look compares against that record. Replaced
 * tokens stay in m_tokens, which lets Look tell Replaced from Unknown.
 */
#include "TokenBook.h"

#include <chrono>
#include <random>

namespace {

long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// 32 hexadecimal digits from the system's random source.
std::string NewToken() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        unsigned value = random();
        for (int j = 0; j < 4; ++j, value >>= 8) {
            token += digits[value >> 4 & 0xF];
            token += digits[value & 0xF];
        }
    }
    return token;
}

}  // namespace

std::string TokenBook::Issue(const std::string& user) {
    std::lock_guard lock(m_mutex);
    std::string token = NewToken();
    m_tokens[token] = Entry{user, Now()};
    m_latest[user] = token;
    return token;
}

TokenBook::Holder TokenBook::Look(const std::string& token) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end()) return {};
    const Entry& entry = found->second;
    // Issue fills both maps under one lock, so at() finds the user. Replacement outranks age: an
    // old, replaced token reports Replaced.
    if (m_latest.at(entry.user) != token) return {Check::Replaced, entry.user};
    // With a lifetime of 60, a token issued at 100 is Valid up to 159 and Expired at 160.
    if (Now() - entry.issued >= m_lifetimeSeconds) return {Check::Expired, entry.user};
    return {Check::Valid, entry.user};
}
