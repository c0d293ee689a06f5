/*
 * Forms a build identity on Windows: the PDB GUID and age from the image's CodeView debug record,
 * else the leading hex digits of the file's SHA-256. codeViewOf walks the PE headers through an
 * ImageReader, which hides where the bytes come from. For the running program, runningImage reads
 * the mapped image, where a relative virtual address is an offset from the module base. For a file
 * on disk, ProgramFile::imageReader maps each address through the section table to a file offset.
 * Both public functions try the CodeView record first and fall back to hashing the whole file
 * through ProgramFile.
 */
#include "platform/build_identity.h"

#include "core/error.h"
#include "core/sha256.h"
#include "platform/executable_path.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t hashDigits = 32;
constexpr std::uint32_t codeViewSignature = 0x53445352; // "RSDS"

// Reads `size` bytes at a relative virtual address of the image into `out`; false when they are
// not there.
using ImageReader = std::function<bool(std::uint32_t rva, std::size_t size, void* out)>;

// Fills a whole header struct in one read of exactly sizeof(T) bytes, so a struct that is only
// partly there reads as absent.
template <typename T> bool readAt(const ImageReader& read, std::uint32_t rva, T& out) {
    return read(rva, sizeof out, &out);
}

// The image's CodeView record, its PDB GUID and age, as 40 hex digits. Only an image of our own
// kind (64-bit or 32-bit as this build) is looked into; anything else has none.
std::optional<std::string> codeViewOf(const ImageReader& read) {
    IMAGE_DOS_HEADER dos{};
    // A non-positive e_lfanew cannot lead past the DOS header, and refusing it here keeps the
    // unsigned cast below from turning a negative value into a huge address.
    if (!readAt(read, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0)
        return std::nullopt;
    IMAGE_NT_HEADERS nt{};
    // The Magic test is what limits this to images of this build's width, since IMAGE_NT_HEADERS
    // has that width's layout. The directory-count test makes sure the debug entry exists in
    // DataDirectory.
    if (!readAt(read, static_cast<std::uint32_t>(dos.e_lfanew), nt) ||
        nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_DEBUG)
        return std::nullopt;
    const IMAGE_DATA_DIRECTORY debug = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
    // Size is in bytes, and a trailing partial entry is dropped by the division: Size 60 with
    // 28-byte entries gives 2 entries.
    const std::size_t entries = debug.Size / sizeof(IMAGE_DEBUG_DIRECTORY);
    // The cap of 64 bounds the walk when a corrupt Size claims a huge directory.
    for (std::size_t i = 0; i < entries && i < 64; ++i) {
        IMAGE_DEBUG_DIRECTORY entry{};
        // An unreadable directory entry ends the search with nothing, while an unreadable record
        // below only skips its entry.
        if (!readAt(read, static_cast<std::uint32_t>(debug.VirtualAddress + i * sizeof entry),
                    entry))
            return std::nullopt;
        // The 24 bytes are a 4-byte signature, a 16-byte GUID and a 4-byte age; the PDB path that
        // follows them is never read.
        if (entry.Type != IMAGE_DEBUG_TYPE_CODEVIEW || entry.AddressOfRawData == 0 ||
            entry.SizeOfData < 24)
            continue;
        std::array<std::uint8_t, 24> record{}; // signature, GUID, age
        if (!read(entry.AddressOfRawData, record.size(), record.data()))
            continue;
        std::uint32_t signature = 0;
        std::memcpy(&signature, record.data(), sizeof signature);
        if (signature != codeViewSignature)
            continue;
        // Dropping the signature leaves 20 bytes, GUID and age in their stored byte order, which
        // give 40 hex digits.
        return digest::toHex(std::span(record).subspan(4));
    }
    return std::nullopt;
}

class ProgramFile final {
public:
    explicit ProgramFile(const std::string& path)
        : m_path(path) {
        // The share mode lets others read, delete or rename the file while it is open. Because
        // write sharing is not granted, the open fails while another process holds the file open
        // for writing.
        m_file = CreateFileW(windows::toWide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE)
            throw failure(windows::systemMessage(GetLastError()));
        BY_HANDLE_FILE_INFORMATION info{};
        // FILE_TYPE_DISK refuses pipes and character devices; a directory is also refused through
        // its attribute.
        if (GetFileType(m_file) != FILE_TYPE_DISK || !GetFileInformationByHandle(m_file, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CloseHandle(m_file);
            throw failure("it is not a regular file");
        }
        m_size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    ~ProgramFile() { CloseHandle(m_file); }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    bool readAtOffset(std::uint64_t offset, std::size_t size, void* out) const {
        // The bound is checked as size > m_size - offset so that offset + size cannot overflow;
        // the MAXDWORD limit exists because ReadFile takes a DWORD count.
        if (offset > m_size || size > m_size - offset || size > MAXDWORD)
            return false;
        // The offset travels in the OVERLAPPED, so each read is positioned on its own and does not
        // depend on the file pointer.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        // A short read counts as a failure, just like an error from ReadFile.
        return ReadFile(m_file, out, static_cast<DWORD>(size), &got, &at) && got == size;
    }

    // Relative virtual addresses of the image as offsets in the file, through its sections.
    ImageReader imageReader() const {
        // The lambda captures this, so the reader must not outlive its ProgramFile. The DOS and NT
        // headers are read again on every call, and nothing is cached between calls.
        return [this](std::uint32_t rva, std::size_t size, void* out) {
            IMAGE_DOS_HEADER dos{};
            IMAGE_NT_HEADERS nt{};
            if (!readAtOffset(0, sizeof dos, &dos) || dos.e_lfanew <= 0 ||
                !readAtOffset(std::uint64_t(dos.e_lfanew), sizeof nt, &nt))
                return false;
            const std::uint32_t headersEnd = nt.OptionalHeader.SizeOfHeaders;
            // Header bytes sit at equal offsets in the file and in the image, so an address below
            // SizeOfHeaders is read as a file offset. A read that runs past the header end is
            // refused.
            if (rva < headersEnd)
                return rva + size <= headersEnd && readAtOffset(rva, size, out);
            // The section table follows the optional header, whose length is taken from
            // SizeOfOptionalHeader in the file header, not from sizeof.
            const std::uint64_t sectionsAt = std::uint64_t(dos.e_lfanew) +
                                             offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                                             nt.FileHeader.SizeOfOptionalHeader;
            for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
                IMAGE_SECTION_HEADER section{};
                if (!readAtOffset(sectionsAt + i * sizeof section, sizeof section, &section))
                    return false;
                const std::uint64_t start = section.VirtualAddress;
                // Only raw data present in the file can be reached. For example, a section at
                // 0x2000 with 0x400 raw bytes serves address 0x2100, size 0x100, from
                // PointerToRawData + 0x100, but refuses any read reaching past 0x2400.
                if (rva >= start && rva - start + size <= section.SizeOfRawData)
                    return readAtOffset(section.PointerToRawData + (rva - start), size, out);
            }
            return false;
        };
    }

    std::string sha256Identity() const {
        BCRYPT_ALG_HANDLE algorithm = nullptr;
        BCRYPT_HASH_HANDLE hash = nullptr;
        std::array<UCHAR, 32> digest{};
        NTSTATUS status =
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        if (BCRYPT_SUCCESS(status))
            status = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
        std::vector<UCHAR> chunk(1 << 16);
        bool readFailed = false;
        // The loop ends at m_size, the size taken when the file was opened, or earlier on a hash
        // failure; bytes added to the file later are not hashed.
        for (std::uint64_t offset = 0; BCRYPT_SUCCESS(status) && offset < m_size;) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), m_size - offset));
            if (!readAtOffset(offset, size, chunk.data())) {
                readFailed = true;
                break;
            }
            status = BCryptHashData(hash, chunk.data(), static_cast<ULONG>(size), 0);
            offset += size;
        }
        if (BCRYPT_SUCCESS(status) && !readFailed)
            status = BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
        // Both CNG handles are released before either throw below.
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
        if (readFailed)
            throw failure(windows::systemMessage(GetLastError()));
        if (!BCRYPT_SUCCESS(status))
            throw failure("the system's SHA-256 failed (status " +
                          std::to_string(static_cast<unsigned long>(status)) + ")");
        // The 32-byte digest gives 64 hex digits, of which the first 32 are kept.
        return digest::toHex(digest).substr(0, hashDigits);
    }

private:
    Error failure(const std::string& why) const {
        return Error("The build of the program file " + quoted(m_path) + " cannot be told: " + why +
                     ".");
    }

    std::string m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::uint64_t m_size = 0;
};

// The running image as it is mapped: relative virtual addresses from its base.
ImageReader runningImage() {
    // GetModuleHandleW(nullptr) is the executable's own base address, where its DOS and NT headers
    // are mapped.
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const std::uint64_t imageSize = nt->OptionalHeader.SizeOfImage;
    return [base, imageSize](std::uint32_t rva, std::size_t size, void* out) {
        // SizeOfImage bounds every read, and the check is written as a subtraction so that rva +
        // size cannot overflow.
        if (rva > imageSize || size > imageSize - rva)
            return false;
        std::memcpy(out, base + rva, size);
        return true;
    };
}

} // namespace

std::string buildIdentity() {
    // The running image supplies the record from memory, so the executable file is read only when
    // the image has no record.
    if (std::optional<std::string> id = codeViewOf(runningImage()))
        return *id;
    return ProgramFile(executablePath()).sha256Identity();
}

std::string buildIdentityOf(const std::string& executableFile) {
    const ProgramFile file(executableFile);
    // The reader refers to file, which lives until this function returns.
    if (std::optional<std::string> id = codeViewOf(file.imageReader()))
        return *id;
    return file.sha256Identity();
}

} // namespace platform
