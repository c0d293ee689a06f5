// Writes an icon file's images into an icon theme folder as PNG files, one per square size
// (<theme>/<N>x<N>/apps/<name>.png), by the same rules as an installed app's launcher icon. The
// package's menu icon is made with it when the program is built:
//   tessarine_theme_icon <icon file> <theme folder> <icon name>

#include "launcher_icon.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon file> <theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    try {
        if (!installThemeIcon(argv[1], argv[2], argv[3])) {
            std::fprintf(stderr, "%s holds no square image that could be read\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
