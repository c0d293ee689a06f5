/*
 * Reads a window's icon images directly from the X server over an xcb connection of its own, and
 * builds .ico files in memory for tests that give an app an icon. _NET_WM_ICON is a flat list of
 * 32-bit values: for each image, a width, a height, then width×height ARGB pixels. icoOf writes a
 * 6-byte header, one 16-byte directory entry per image, and then the PNG data in the same order.
 */
#include "e2e/support/window_icons.h"

#include <QBuffer>
#include <QImage>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    // only_if_exists is 0, so the atom is created when missing; a failed reply gives
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

// The images of a window's _NET_WM_ICON, by width: each one's centre pixel as 0xAARRGGBB.
std::map<int, uint32_t> windowIcons(const QString& windowId) {
    std::map<int, uint32_t> icons;
    // Connects to the display named by DISPLAY; an unusable connection yields an empty map.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return icons;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, windowId.toUInt(), atomNamed(connection, "_NET_WM_ICON"),
                         XCB_ATOM_CARDINAL, 0, 1 << 22),
        nullptr);
    if (reply) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit values.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i + 2 <= count;) {
            const int width = int(data[i]), height = int(data[i + 1]);
            // Stops at the first image with a non-positive size, or one that would run past the
            // data, so later images are not read.
            if (width <= 0 || height <= 0 || i + 2 + width * height > count)
                break;
            // For a 16×16 image this reads row 8, column 8: index i+2+8*16+8. A later image with
            // the same width replaces an earlier one.
            icons[width] = data[i + 2 + (height / 2) * width + width / 2];
            i += 2 + width * height;
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return icons;
}

// An .ico whose images are PNG-compressed, one square of one colour per size.
QByteArray icoOf(const std::vector<std::pair<int, QRgb>>& images) {
    std::vector<QByteArray> pngs;
    for (const auto& [size, colour] : images) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(colour));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.push_back(png);
    }
    QByteArray ico;
    auto le16 = [&](unsigned v) {
        ico += char(v & 0xFF);
        ico += char((v >> 8) & 0xFF);
    };
    auto le32 = [&](unsigned v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    // Header fields: reserved 0, type 1 (icon), then the number of images.
    le16(0);
    le16(1);
    le16(unsigned(images.size()));
    // Image data starts after the header and the directory; with two images, the first PNG is at
    // byte 6+32 = 38.
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].first;
        // Widths and heights of 256 and above are written as 0, which the format reads as 256.
        ico += char(size >= 256 ? 0 : size);
        ico += char(size >= 256 ? 0 : size);
        // A colour count of 0 and a reserved 0 byte are followed by 1 plane and 32 bits per pixel.
        ico += '\0';
        ico += '\0';
        le16(1);
        le16(32);
        le32(unsigned(pngs[i].size()));
        le32(offset);
        offset += unsigned(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico += png;
    return ico;
}
