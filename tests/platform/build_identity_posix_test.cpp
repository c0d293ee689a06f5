// The build identity of real program files: this test program, byte copies of it, and copies
// whose build-id note was changed or taken out.
#include "platform/build_identity.h"

#include "core/sha256.h"
#include "platform/executable_path.h"
#include "platform/process.h"
#include "support/error_of.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace fs = std::filesystem;

namespace {

constexpr const char* reportVariable = "TESSARINE_REPORT_BUILD_IDENTITY";

// Started again by the tests below as a copy of itself: the copy writes the identity it sees of
// its running image and ends before any test runs.
[[maybe_unused]] const bool reportedAndExited = [] {
    if (const char* out = std::getenv(reportVariable)) {
        writeBytes(std::string(out), platform::buildIdentity());
        std::exit(0);
    }
    return false;
}();

std::string fileHashIdentity(const std::string& bytes) {
    digest::Sha256 hash;
    hash.add(bytes);
    return digest::toHex(hash.finish()).substr(0, 32);
}

// What a copy of this program at `file` says of its own running image.
std::string runningIdentityOf(const TempFolder& folder, const std::string& file) {
    fs::permissions(file, fs::perms::owner_all);
    const std::string out = folder.file("reported-" + fs::path(file).filename().string());
    ScopedEnvironment report(reportVariable, out);
    EXPECT_EQ(platform::runProcess(fs::path(file).filename(), {}, folder.path().string()), 0);
    return readBytes(out);
}

class BuildIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        m_self = platform::executablePath();
        m_bytes = readBytes(m_self);
        m_ownId = platform::buildIdentity();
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
};

TEST_F(BuildIdentity, OfTheRunningProgramIsItsBuildIdNoteAndAgreesWithItsFile) {
    EXPECT_THAT(m_ownId, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(platform::buildIdentityOf(m_self), m_ownId);
    // It is the note the linker wrote, not a hash of the file.
    EXPECT_NE(m_ownId, fileHashIdentity(m_bytes));
    std::string noteBytes;
    for (std::size_t i = 0; i < m_ownId.size(); i += 2)
        noteBytes += static_cast<char>(std::stoi(m_ownId.substr(i, 2), nullptr, 16));
    EXPECT_NE(m_bytes.find(noteBytes), std::string::npos);
}

TEST_F(BuildIdentity, IsTheSameForAByteCopy) {
    const std::string copy = copyWith("copy", m_bytes);
    EXPECT_EQ(platform::buildIdentityOf(copy), m_ownId);
    EXPECT_EQ(runningIdentityOf(m_folder, copy), m_ownId);
}

TEST_F(BuildIdentity, ChangesWithTheBuildIdNote) {
    std::string noteBytes;
    for (std::size_t i = 0; i < m_ownId.size(); i += 2)
        noteBytes += static_cast<char>(std::stoi(m_ownId.substr(i, 2), nullptr, 16));
    const std::size_t at = m_bytes.find(noteBytes);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(m_bytes.find(noteBytes, at + 1), std::string::npos) << "the note is found once";
    std::string patched = m_bytes;
    patched[at + 5] = static_cast<char>(patched[at + 5] ^ 0x01);

    const std::string copy = copyWith("patched", patched);
    const std::string id = platform::buildIdentityOf(copy);
    EXPECT_NE(id, m_ownId);
    EXPECT_EQ(id.substr(0, 10), m_ownId.substr(0, 10));
    EXPECT_EQ(id.substr(12), m_ownId.substr(12));
    EXPECT_EQ(runningIdentityOf(m_folder, copy), id);
}

TEST_F(BuildIdentity, WithoutTheNoteIsTheHashOfTheFile) {
    const std::string stripped = m_folder.file("stripped");
    const std::string command =
        "objcopy --remove-section .note.gnu.build-id '" + m_self + "' '" + stripped + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string strippedBytes = readBytes(stripped);

    const std::string id = platform::buildIdentityOf(stripped);
    EXPECT_EQ(id, fileHashIdentity(strippedBytes));
    EXPECT_NE(id, m_ownId);
    EXPECT_EQ(runningIdentityOf(m_folder, stripped), id);

    // Any other byte makes another build.
    std::string changed = strippedBytes;
    changed[changed.size() - 1] = static_cast<char>(changed.back() ^ 0x01);
    const std::string other = copyWith("stripped-changed", changed);
    EXPECT_EQ(platform::buildIdentityOf(other), fileHashIdentity(changed));
    EXPECT_NE(platform::buildIdentityOf(other), id);
}

TEST_F(BuildIdentity, OfAFileThatIsNoProgramIsItsHash) {
    EXPECT_EQ(platform::buildIdentityOf(copyWith("text", "abc")),
              "ba7816bf8f01cfea414140de5dae2223");
    // An ELF header cut short, or one whose program headers lie past the end.
    const std::string cut = m_bytes.substr(0, 40);
    EXPECT_EQ(platform::buildIdentityOf(copyWith("cut", cut)), fileHashIdentity(cut));
    std::string farHeaders = m_bytes.substr(0, 64);
    farHeaders[32] = '\x7f'; // e_phoff
    EXPECT_EQ(platform::buildIdentityOf(copyWith("far", farHeaders)), fileHashIdentity(farHeaders));
}

TEST_F(BuildIdentity, ReadsOnlyARegularFile) {
    const std::string missing = m_folder.file("missing");
    EXPECT_THAT(errorOf([&] { platform::buildIdentityOf(missing); }), HasSubstr(missing));
    EXPECT_THAT(errorOf([&] { platform::buildIdentityOf(m_folder.path().string()); }),
                HasSubstr("not a regular file"));
    // A FIFO is refused at once, not waited on for a writer.
    const std::string fifo = m_folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THAT(errorOf([&] { platform::buildIdentityOf(fifo); }),
                AllOf(HasSubstr(fifo), HasSubstr("not a regular file")));
}

} // namespace

// mold puts the build-id note in one note segment with the 8-byte aligned property note, where
// the description follows the name without padding.
TEST_F(BuildIdentity, OfAProgramWhoseNoteSegmentIsEightByteAlignedIsItsBuildIdNote) {
    const std::string source = m_folder.file("tiny.cpp");
    writeBytes(source, "int main() { return 0; }\n");
    const std::string program = m_folder.file("tiny");
    const std::string notes = m_folder.file("notes.txt");
    ASSERT_EQ(std::system(("c++ -fuse-ld=mold -Wl,--build-id=sha1 -o '" + program + "' '" + source +
                           "' && readelf -lnW '" + program + "' > '" + notes + "'")
                              .c_str()),
              0)
        << "mold links the program (scripts/setup.sh installs it)";
    const std::string listing = readBytes(notes);
    ASSERT_THAT(listing, MatchesRegex("(.|\n)*NOTE( +[0-9a-fx]+){5} +R +0x8\n(.|\n)*"))
        << "a note segment aligned to 8 bytes, the case under test";
    const std::size_t label = listing.find("Build ID: ");
    ASSERT_NE(label, std::string::npos);
    const std::string note = listing.substr(label + 10, 40);
    EXPECT_EQ(platform::buildIdentityOf(program), note.substr(0, 32));
}
