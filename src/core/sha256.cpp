/*
 * Computes the digest incrementally. add counts bytes, tops up a 64-byte pending buffer and hands
 * each complete block to addBlock, which mixes it into the eight-word state. finish appends the
 * padding and length through add, which flushes the last blocks, then writes the state out
 * big-endian. Between calls the pending buffer always holds fewer than 64 bytes.
 */
#include "core/sha256.h"

#include <algorithm>
#include <cstring>

namespace digest {

namespace {

// One constant per round of addBlock's loop, taken by round index.
constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Callers pass n from 2 to 25 only, so the left shift by 32 - n never reaches 32, which would be
// undefined for a 32-bit value.
constexpr std::uint32_t rotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

} // namespace

void Sha256::addBlock(const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    // Block bytes are read as big-endian words: 01 02 03 04 becomes 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    // Each of the remaining 48 schedule words mixes four earlier ones.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies; the state changes only when the results are added back below.
    auto [a, b, c, d, e, f, g, h] = m_state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Copied into an array so the sums can run in a loop; unsigned addition wraps modulo 2^32, as
    // the hash requires.
    const std::array<std::uint32_t, 8> added = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        m_state[i] += added[i];
}

void Sha256::add(std::string_view bytes) {
    // Counted before buffering, so finish knows every byte added, including bytes still pending.
    m_length += bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    // Example: with 60 bytes pending and 10 added, 4 complete the block, which is hashed, and the
    // other 6 fall through to become the new pending bytes.
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(size, m_pending.size() - m_pendingSize);
        std::memcpy(m_pending.data() + m_pendingSize, data, taken);
        m_pendingSize += taken;
        data += taken;
        size -= taken;
        // Still short of a block: everything added so far is pending.
        if (m_pendingSize < m_pending.size())
            return;
        addBlock(m_pending.data());
        m_pendingSize = 0;
    }
    // Full blocks are hashed straight from the input, without copying.
    for (; size >= 64; data += 64, size -= 64)
        addBlock(data);
    std::memcpy(m_pending.data(), data, size);
    m_pendingSize = size;
}

std::array<std::uint8_t, 32> Sha256::finish() {
    // Taken before add(padding), which would also count the padding's bytes.
    const std::uint64_t bits = m_length * 8;
    // A one bit, zeros up to 8 bytes short of a block's end, then the length in bits.
    std::string padding(1, '\x80');
    // The padding ends the data on a block boundary. With 0 pending, 1 + 55 + 8 = 64 bytes. With
    // 56 pending the length no longer fits, so 1 + 63 + 8 bring the total to 128.
    padding.append((m_pendingSize < 56 ? 55 : 119) - m_pendingSize, '\0');
    // The length goes in big-endian, most significant byte first.
    for (int shift = 56; shift >= 0; shift -= 8)
        padding += static_cast<char>((bits >> shift) & 0xFF);
    add(padding);
    std::array<std::uint8_t, 32> result{};
    // Each state word goes out as four bytes, most significant first.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            result[4 * i + k] = static_cast<std::uint8_t>(m_state[i] >> (24 - 8 * k));
    return result;
}

std::string toHex(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High nibble first: 0xA0 gives a0; no bytes give an empty string.
        result += digits[b >> 4];
        result += digits[b & 0x0F];
    }
    return result;
}

} // namespace digest
