// The child process of the Windows platform tests.
//
//   child arguments <report>          writes each argument after <report> to the report file,
//                                     UTF-8, each followed by a null character
//   child exit <status>               ends with that exit status
//   child install <target> <name>     copies the run-time files of its own folder into <target>
//                                     with the installation's own code, for an app named
//                                     <name>, then writes <target>\report.txt holding its own
//                                     resolved path
#include "core/fs_path.h"
#include "core/install_files.h"
#include "core/paths.h"
#include "platform/executable_path.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(toFsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

int install(const std::string& target, const std::string& name) {
    const std::string self = platform::executablePath();
    install_files::copyRuntimeFiles(paths::windows::directoryPart(self),
                                    paths::windows::baseName(self), name, target);
    writeFile(paths::windows::join(target, "report.txt"), self);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) {
            args.push_back(platform::windows::fromWide(argv[i]));
        }
        if (args.size() >= 2 && args[0] == "arguments") {
            std::string report;
            for (std::size_t i = 2; i < args.size(); ++i) {
                report += args[i];
                report += '\0';
            }
            writeFile(args[1], report);
            return 0;
        }
        if (args.size() == 2 && args[0] == "exit") {
            return std::stoi(args[1]);
        }
        if (args.size() == 3 && args[0] == "install") {
            return install(args[1], args[2]);
        }
        std::cerr << "child: unknown request\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "child: " << e.what() << '\n';
        return 1;
    }
}
