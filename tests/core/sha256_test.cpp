/*
 * Checks the SHA-256 hasher against known digests and checks that feeding input in pieces gives
 * the same digest as feeding it whole. Each case is compared as lowercase hex text. A hash is used
 * by calling add one or more times, then finish once, and toHex turns the result into text.
 */
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hashes the bytes in a single add call, so the known-digest test covers one-shot use and the
// piece test has a whole-input digest to compare against.
std::string sha256Hex(const std::string& bytes) {
    digest::Sha256 hash;
    hash.add(bytes);
    return digest::toHex(hash.finish());
}

// The published test vectors, and lengths around the padding's block boundary (55/56/64 bytes)
// checked against the system's sha256sum.
TEST(Sha256, GivesTheKnownDigests) {
    struct Case {
        std::string bytes;
        std::string digest;
    };
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "m"
         "nopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string bytes;
    // Each byte is i*7 cut down to a char, so the values wrap past 255 and high bytes appear. For
    // example, i=37 gives 259, which is stored as 3.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string whole = sha256Hex(bytes);
    // The piece sizes sit around the 64-byte block: 63, 64 and 65 leave the buffer partly full,
    // exactly full, or one byte over. With 300 bytes in pieces of 200, substr clips the second
    // piece to 100 bytes.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
        digest::Sha256 hash;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            hash.add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(digest::toHex(hash.finish()), whole) << "pieces of " << piece;
    }
}

} // namespace
