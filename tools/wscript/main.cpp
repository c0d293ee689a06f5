// wscript.exe for Linux: runs a shortcut script given as the one argument (see ScriptHost).
// Failures go to stderr with the script's path and line, and the exit status is 1.
#include "script_host.h"
#include "script_source.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wscript.exe <script.vbs>\n");
        return 2;
    }
    const char* script = argv[1];
    // For the image readers, which are plugins found through the application.
    QCoreApplication app(argc, argv);
    try {
        ScriptHost host;
        host.run(readScriptSource(script));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wscript.exe: %s: %s\n", script, e.what());
        return 1;
    }
    return 0;
}
