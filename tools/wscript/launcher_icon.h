#pragma once

#include <string>

// Puts the images of an icon file (an .ico with any number of sizes, each a bitmap or a PNG, or
// any other image the toolkit reads) into the user's icon theme as PNG files, one per square
// size: <theme>/<N>x<N>/apps/<iconName>.png. Desktops cannot read every .ico (one whose images
// are PNG-compressed, for one) and draw an .ico from one of its images only; a theme icon they
// read at every size. Answers whether at least one image was put there; an icon file that cannot
// be read puts nothing.
bool installThemeIcon(const std::string& iconFile, const std::string& themeFolder,
                      const std::string& iconName);
