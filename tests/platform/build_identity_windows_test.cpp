// The build identity of real Windows program files: this test program (linked with a CodeView
// record), byte copies of it, and copies whose record was changed or spoiled.
#include "platform/build_identity.h"

#include "core/sha256.h"
#include "platform/executable_path.h"
#include "support/error_of.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

using ::testing::HasSubstr;

namespace {

// The first 32 hex digits of the bytes' SHA-256, the identity expected for a file that has no
// usable record.
std::string fileHashIdentity(const std::string& bytes) {
    digest::Sha256 hash;
    hash.add(bytes);
    return digest::toHex(hash.finish()).substr(0, 32);
}

// Each test starts from this program's own path, bytes and identity, plus the offset of its "RSDS"
// record, which the record tests change in copies.
class WindowsBuildIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        m_self = platform::executablePath();
        m_bytes = readBytes(m_self);
        m_ownId = platform::buildIdentity();
        // The record: "RSDS", then the GUID and age the identity is made of.
        std::string record = "RSDS";
        // Each pair of hex digits becomes one byte, so a 40-digit identity adds 20 bytes: the 16
        // of the GUID and the 4 of the age.
        for (std::size_t i = 0; i + 1 < m_ownId.size(); i += 2)
            record += static_cast<char>(std::stoi(m_ownId.substr(i, 2), nullptr, 16));
        // Stays npos when the bytes hold no such record; the tests check it before they index with
        // it.
        m_recordAt = m_bytes.find(record);
    }

    std::string copyWith(const std::string& name, const std::string& bytes) const {
        const std::string file = m_folder.file(name);
        writeBytes(file, bytes);
        return file;
    }

    TempFolder m_folder;
    std::string m_self;
    std::string m_bytes;
    std::string m_ownId;
    std::size_t m_recordAt = std::string::npos;
};

TEST_F(WindowsBuildIdentity, OfTheRunningProgramIsItsCodeViewRecordAndAgreesWithItsFile) {
    // 40 hex digits are the 20 bytes of GUID and age, where a file hash gives 32.
    EXPECT_TRUE(std::regex_match(m_ownId, std::regex("[0-9a-f]{40}"))) << m_ownId;
    EXPECT_NE(m_recordAt, std::string::npos) << "the GUID and age of the image's own record";
    EXPECT_EQ(platform::buildIdentityOf(m_self), m_ownId);
    EXPECT_EQ(platform::buildIdentityOf(copyWith("copy.exe", m_bytes)), m_ownId);
}

TEST_F(WindowsBuildIdentity, ChangesWithTheRecordAndFallsBackToTheHashWithoutOne) {
    ASSERT_NE(m_recordAt, std::string::npos);
    std::string otherGuid = m_bytes;
    // Byte 4 is the first GUID byte after "RSDS". Flipping 0x10 changes only its high nibble, so
    // only the identity's first hex digit differs: 0xab becomes 0xbb, and "ab…" reads "bb…".
    otherGuid[m_recordAt + 4] = static_cast<char>(otherGuid[m_recordAt + 4] ^ 0x10);
    const std::string id = platform::buildIdentityOf(copyWith("other.exe", otherGuid));
    EXPECT_NE(id, m_ownId);
    EXPECT_EQ(id.substr(1), m_ownId.substr(1));

    // A record that is no CodeView one: the file's SHA-256 (the system's agrees with ours).
    std::string spoiled = m_bytes;
    // Overwriting the "R" of the signature leaves no CodeView record to read.
    spoiled[m_recordAt] = 'X';
    const std::string hashed = platform::buildIdentityOf(copyWith("spoiled.exe", spoiled));
    EXPECT_EQ(hashed, fileHashIdentity(spoiled));
    std::string spoiledOther = spoiled;
    // Changing only the last byte still changes the identity, so the fallback hashes the whole
    // file.
    spoiledOther.back() = static_cast<char>(spoiledOther.back() ^ 0x01);
    EXPECT_NE(platform::buildIdentityOf(copyWith("spoiled2.exe", spoiledOther)), hashed);
}

TEST_F(WindowsBuildIdentity, OfAFileThatIsNoProgramIsItsHash) {
    EXPECT_EQ(platform::buildIdentityOf(copyWith("text.exe", "abc")),
              "ba7816bf8f01cfea414140de5dae2223");
    EXPECT_EQ(platform::buildIdentityOf(copyWith("empty.exe", "")),
              "e3b0c44298fc1c149afbf4c8996fb924");
    // A header cut to 300 bytes is taken as no program and hashed, not reported as a failure.
    const std::string cut = m_bytes.substr(0, 300);
    EXPECT_EQ(platform::buildIdentityOf(copyWith("cut.exe", cut)), fileHashIdentity(cut));
}

TEST_F(WindowsBuildIdentity, ReadsOnlyARegularFile) {
    const std::string missing = m_folder.file("missing.exe");
    // The error names the missing path, and a folder gets its own message.
    EXPECT_THAT(errorOf([&] { platform::buildIdentityOf(missing); }), HasSubstr(missing));
    EXPECT_THAT(errorOf([&] { platform::buildIdentityOf(m_folder.path().string()); }),
                HasSubstr("cannot be told"));
}

} // namespace
