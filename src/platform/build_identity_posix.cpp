#include "platform/build_identity.h"

#include "core/error.h"
#include "core/sha256.h"
#include "platform/executable_path.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <optional>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t identityDigits = 32;
// Shorter notes than this (a build id chosen by hand) say too little to tell builds apart.
constexpr std::size_t shortestBuildId = identityDigits / 2;

std::size_t alignedUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The GNU build-id note among the notes of one note segment, laid out with the segment's
// alignment (4, or 8 for segments of 8-aligned notes).
std::optional<std::string> buildIdIn(std::span<const std::uint8_t> notes, std::size_t alignment) {
    if (alignment != 8)
        alignment = 4;
    std::size_t at = 0;
    while (notes.size() - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes.data() + at, sizeof header);
        const std::size_t nameAt = at + sizeof header;
        const std::size_t left = notes.size() - nameAt;
        if (header.n_namesz > left)
            return std::nullopt;
        // The name and the description each begin at an aligned place of the segment (which
        // begins aligned itself): with 8-byte alignment, the 12-byte header and a 4-byte name
        // "GNU" leave no padding before the description.
        const std::size_t descAt = alignedUp(nameAt + header.n_namesz, alignment);
        if (descAt > notes.size() || header.n_descsz > notes.size() - descAt)
            return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(notes.data() + nameAt),
                                    header.n_namesz);
        if (header.n_type == NT_GNU_BUILD_ID && name == std::string_view("GNU\0", 4)) {
            if (header.n_descsz < shortestBuildId)
                return std::nullopt;
            return digest::toHex(notes.subspan(descAt, shortestBuildId));
        }
        at = alignedUp(descAt + header.n_descsz, alignment);
        if (at > notes.size())
            return std::nullopt;
    }
    return std::nullopt;
}

// An open regular file, read at offsets.
class ProgramFile final {
public:
    explicit ProgramFile(const std::string& path)
        : m_path(path) {
        // Without waiting: a FIFO would otherwise block the open itself.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (m_fd < 0)
            throw failure(std::strerror(errno));
        struct stat status {};
        if (::fstat(m_fd, &status) != 0) {
            const int error = errno;
            ::close(m_fd);
            throw failure(std::strerror(error));
        }
        if (!S_ISREG(status.st_mode)) {
            ::close(m_fd);
            throw failure("it is not a regular file");
        }
        m_size = static_cast<std::uint64_t>(status.st_size);
    }
    ~ProgramFile() { ::close(m_fd); }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    std::uint64_t size() const { return m_size; }

    // `length` bytes at `offset`; nothing when the file is shorter.
    std::optional<std::vector<std::uint8_t>> bytesAt(std::uint64_t offset,
                                                     std::size_t length) const {
        if (offset > m_size || length > m_size - offset)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(length);
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, length - done,
                                        static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw failure(std::strerror(errno));
            if (got == 0)
                return std::nullopt;
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

    std::string sha256Identity() const {
        digest::Sha256 hash;
        std::vector<char> chunk(1 << 16);
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(m_fd, chunk.data(), chunk.size(), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw failure(std::strerror(errno));
            if (got == 0)
                break;
            hash.add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
            offset += got;
        }
        return digest::toHex(hash.finish()).substr(0, identityDigits);
    }

private:
    Error failure(const std::string& why) const {
        return Error("The build of the program file " + quoted(m_path) + " cannot be told: " + why +
                     ".");
    }

    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// The build-id note named by the file's program headers, as the running image would show it.
// An ELF file of another class or byte order than ours is no program of this build: nothing.
std::optional<std::string> buildIdOfFile(const ProgramFile& file) {
    const auto headerBytes = file.bytesAt(0, sizeof(ElfW(Ehdr)));
    if (!headerBytes)
        return std::nullopt;
    ElfW(Ehdr) header;
    std::memcpy(&header, headerBytes->data(), sizeof header);
    const unsigned char ownClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    const unsigned char ownData =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ownClass ||
        header.e_ident[EI_DATA] != ownData || header.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;
    const auto table =
        file.bytesAt(header.e_phoff, std::size_t(header.e_phnum) * sizeof(ElfW(Phdr)));
    if (!table)
        return std::nullopt;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, table->data() + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_NOTE || segment.p_filesz > file.size())
            continue;
        const auto notes = file.bytesAt(segment.p_offset, segment.p_filesz);
        if (!notes)
            continue;
        if (auto id = buildIdIn(*notes, segment.p_align))
            return id;
    }
    return std::nullopt;
}

// The main program is the first object that dl_iterate_phdr reports.
int noteOfMainProgram(dl_phdr_info* info, std::size_t, void* data) {
    auto* found = static_cast<std::optional<std::string>*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && !*found; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE)
            continue;
        const auto* notes =
            reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        *found = buildIdIn({notes, segment.p_memsz}, segment.p_align);
    }
    return 1;
}

} // namespace

std::string buildIdentity() {
    std::optional<std::string> found;
    ::dl_iterate_phdr(noteOfMainProgram, &found);
    if (found)
        return *found;
    return ProgramFile(executablePath()).sha256Identity();
}

std::string buildIdentityOf(const std::string& executableFile) {
    const ProgramFile file(executableFile);
    if (std::optional<std::string> id = buildIdOfFile(file))
        return *id;
    return file.sha256Identity();
}

} // namespace platform
