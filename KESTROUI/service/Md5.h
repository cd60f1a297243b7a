#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An MD5 context (RFC 1321). Hashes request signing texts and the login password.
class CMd5 {
public:
    CMd5() { Init(); }
    // Init, Update and Final in one step.
    explicit CMd5(std::string_view bytes);

    void Init();
    void Update(const void* bytes, std::size_t count);
    // Pads, takes the digest, and clears the input block and the length.
    void Final();
    // 32 lower-case hexadecimal digits; empty until Final has run.
    std::string HexDigest() const;

private:
    void Transform(const std::uint8_t block[64]);

    bool m_finished = false;
    std::uint8_t m_block[64] = {};
    std::uint32_t m_bits[2] = {};  // message length in bits, low word first
    std::uint32_t m_state[4] = {};
    std::uint8_t m_digest[16] = {};
};

// The upper-case form of an MD5 hex digest, as the service expects signatures and passwords.
std::string UpperMd5(std::string_view bytes);
