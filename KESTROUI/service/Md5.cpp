/*
 * Computes an MD5 digest in steps: Init sets the start state, Update feeds bytes, Final pads and
 * writes the digest. Whole 64-byte blocks go through Transform, and a remainder waits in m_block.
 * m_bits counts the input in bits across two 32-bit halves and also tells how full m_block is.
 * HexDigest gives text only after Final, and the constructor runs all three steps.
 */
#include "Md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must lie between 1 and 31, as a shift by 32 is undefined; kShift stays within 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMd5::CMd5(std::string_view bytes) {
    Init();
    Update(bytes.data(), bytes.size());
    Final();
}

void CMd5::Init() {
    m_finished = false;
    std::memset(m_block, 0, sizeof m_block);
    m_bits[0] = m_bits[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_digest, 0, sizeof m_digest);
}

void CMd5::Transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    // Words are built low byte first whatever the machine's byte order: 01 02 03 04 becomes
    // 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round walks the 16 words in another order: here i = 16 takes word 81 % 16 = 1
            // and i = 17 takes word 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // d is saved before the roles shift, and a is replaced last because the new b still needs
        // its old value.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* bytes, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // Taken before the count is raised: bits / 8, modulo 64, is the fill of m_block.
    std::size_t used = (m_bits[0] >> 3) & 0x3F;
    const std::uint64_t total = (std::uint64_t(m_bits[1]) << 32 | m_bits[0]) + std::uint64_t(count) * 8;
    m_bits[0] = static_cast<std::uint32_t>(total);
    m_bits[1] = static_cast<std::uint32_t>(total >> 32);
    if (used > 0) {
        // With 60 bytes waiting and 10 arriving, 4 complete the block and 6 stay for the copy at
        // the end.
        const std::size_t take = count < 64 - used ? count : 64 - used;
        std::memcpy(m_block + used, in, take);
        in += take;
        count -= take;
        used += take;
        if (used < 64) return;
        Transform(m_block);
    }
    for (; count >= 64; in += 64, count -= 64) Transform(in);
    std::memcpy(m_block, in, count);
}

void CMd5::Final() {
    // The length is saved first, since the padding passes through Update and raises m_bits too.
    std::uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<std::uint8_t>(m_bits[0] >> (8 * i));
        length[4 + i] = static_cast<std::uint8_t>(m_bits[1] >> (8 * i));
    }
    const std::size_t used = (m_bits[0] >> 3) & 0x3F;
    static constexpr std::uint8_t padding[64] = {0x80};
    // Pads to 56 bytes modulo 64, leaving 8 for the length: 3 bytes used take 53 of padding, while
    // 56 used take 64 and spill into a second block.
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_digest[4 * i + j] = static_cast<std::uint8_t>(m_state[i] >> (8 * j));
    std::memset(m_block, 0, sizeof m_block);
    m_bits[0] = m_bits[1] = 0;
    m_finished = true;
}

std::string CMd5::HexDigest() const {
    if (!m_finished) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (auto byte : m_digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::string UpperMd5(std::string_view bytes) {
    std::string hex = CMd5(bytes).HexDigest();
    // Digits pass unchanged; only a to f are raised.
    for (char& c : hex)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return hex;
}
