#pragma once

// Window icons as the desktop sees them, and icon files to give an app.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The images of a window's _NET_WM_ICON, by width: each one's centre pixel as 0xAARRGGBB.
std::map<int, uint32_t> windowIcons(const QString& windowId);

// An .ico whose images are PNG-compressed, one square of one colour per size.
QByteArray icoOf(const std::vector<std::pair<int, QRgb>>& images);
