#include "platform/process_name.h"

#include <sys/prctl.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform {

namespace {

// The longest start of `text` of at most `limit` bytes that does not end inside a UTF-8 character.
std::string cutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Where the kernel keeps this process's arguments, [start, end), as /proc/self/stat tells it
// (fields 48 and 49); nothing when it cannot be read.
bool argumentArea(unsigned long& start, unsigned long& end) {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the name in parentheses, which may itself hold blanks and parentheses.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 48; ++number)
        if (!(fields >> field))
            return false;
    return static_cast<bool>(fields >> start >> end) && start != 0 && end > start;
}

} // namespace

void nameThisProcess(const std::string& name) {
    // The kernel keeps 16 bytes, the ending NUL among them.
    const std::string thread = cutAtCharacter(name, 15);
    (void)prctl(PR_SET_NAME, thread.c_str(), 0, 0, 0);

    unsigned long start = 0;
    unsigned long end = 0;
    if (!argumentArea(start, end))
        return;
    // The area is this process's own memory, the strings argv points to. The name and its NUL go
    // first; a last byte that is not a NUL tells the kernel that the arguments were written over,
    // and it shows them up to the first NUL: the name alone, without empty arguments after it.
    const std::size_t room = end - start;
    const std::string shown = cutAtCharacter(name, room - 1);
    char* area = reinterpret_cast<char*>(start);
    std::memset(area, 0, room);
    std::memcpy(area, shown.data(), shown.size());
    if (shown.size() + 1 < room)
        area[room - 1] = ' ';
}

} // namespace platform
