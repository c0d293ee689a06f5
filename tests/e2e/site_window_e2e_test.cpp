// The installed site app's window as the desktop sees it: the icon it carries (_NET_WM_ICON, read
// from the X server) and the title it asks for after each load (the window's property changes).
#include "e2e/support/program_under_test.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The images of a window's _NET_WM_ICON, by width: each one's centre pixel as 0xAARRGGBB.
std::map<int, uint32_t> windowIcons(const QString& windowId) {
    std::map<int, uint32_t> icons;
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
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i + 2 <= count;) {
            const int width = int(data[i]), height = int(data[i + 1]);
            if (width <= 0 || height <= 0 || i + 2 + width * height > count)
                break;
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
    le16(0);
    le16(1);
    le16(unsigned(images.size()));
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].first;
        ico += char(size >= 256 ? 0 : size);
        ico += char(size >= 256 ? 0 : size);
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

class SiteWindow : public ProgramOnDisplay {
protected:
    // The site app's window once the page is shown: the native window made first is replaced
    // when the web view joins it, so the one to watch is found after the first page request.
    QString shownWindow(const QString& title, const RunningProgram& program,
                        int requestsBefore = 0) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().size() > requestsBefore; },
                                    windowTimeoutMs))
            << program.standardError().toStdString();
        QTest::qWait(300);
        return waitForWindow(title, windowTimeoutMs);
    }

    // An installed app's folder: the program under the app's name, its configuration and app.ico;
    // the program's own window icon only when asked for.
    QString install(const QString& name, bool withProgramIcon) {
        const QString folder = m_root.filePath(name);
        const QString exe = copyProgramFolder(folder, name + ".exe");
        writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
        writeFile(folder + "/app.ico",
                  icoOf({{16, 0xFFFF9800}, {32, 0xFF4CAF50}, {48, 0xFF2196F3}}));
        if (!withProgramIcon)
            QFile::remove(folder + "/veltorum_tessarine.ico");
        return exe;
    }
};

TEST_F(SiteWindow, TheWindowCarriesEverySizeOfTheAppsIconUnlessTheProgramsOwnIsThere) {
    const auto program = startProgram(install("Shop", false), m_home, m_root.path());
    const QString window = shownWindow("Shop", *program);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();
    std::map<int, uint32_t> icons;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            icons = windowIcons(window);
            return icons.size() >= 3;
        },
        10000))
        << "the window has " << icons.size() << " icon images";
    EXPECT_EQ(icons,
              (std::map<int, uint32_t>{{16, 0xFFFF9800}, {32, 0xFF4CAF50}, {48, 0xFF2196F3}}));

    // Beside the program's own window icon, that one wins.
    const int requestsBefore = int(m_server.requests().size());
    const auto other = startProgram(install("Other", true), m_home, m_root.path());
    const QString otherWindow = shownWindow("Other", *other, requestsBefore);
    ASSERT_FALSE(otherWindow.isEmpty()) << other->standardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windowIcons(otherWindow).empty(); }, 10000));
    const std::map<int, uint32_t> own = windowIcons(otherWindow);
    EXPECT_GT(own.size(), 3u) << "every size of the program's icon";
    if (own.count(16)) {
        EXPECT_NE(own.at(16), 0xFFFF9800u) << "not the app's icon";
    }
}

TEST_F(SiteWindow, TheTitleIsAskedForAfterEveryLoad) {
    // The page loads itself three times in all.
    m_server.answerWith("<!doctype html><title>Page</title><p>page</p><script>"
                        "const n = +(sessionStorage.n || 0);"
                        "if (n < 2) addEventListener('load', () => { sessionStorage.n = n + 1;"
                        "  setTimeout(() => location.reload(), 1000); });</script>");
    const auto program = startProgram(install("Shop", false), m_home, m_root.path());
    const QString window = shownWindow("Shop", *program);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();

    // xprop prints the title once, then again at every change of the property.
    QProcess spy;
    spy.start("xprop", {"-spy", "-id", window, "_NET_WM_NAME"});
    ASSERT_TRUE(spy.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.canReadLine(); }, 5000));
    const int loadsBefore = int(m_server.requests().count("GET /"));
    auto titleRequests = [&] { return int(spy.peek(1 << 20).count('\n')) - 1; };
    (void)QTest::qWaitFor(
        [&] {
            return m_server.requests().count("GET /") >= 3 && titleRequests() >= 3 - loadsBefore;
        },
        20000);
    EXPECT_EQ(m_server.requests().count("GET /"), 3);
    EXPECT_GE(3 - loadsBefore, 1) << "at least one load to watch";
    EXPECT_GE(titleRequests(), 3 - loadsBefore)
        << "one per load after the first " << loadsBefore << "\n"
        << program->standardError().toStdString();
    spy.kill();
    spy.waitForFinished(5000);
}

} // namespace
