#include "toolkit/window_state_memory.h"

#include "toolkit/profile_file.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Smaller than this a site is of no use; a remembered size below it (a file edited by hand, a
// window shrunk by a broken window manager) gives this size instead.
constexpr QSize smallestUsable(480, 360);

// The file is one line of a few dozen bytes.
constexpr qint64 largestFile = 64 << 10;

void report(const QString& file, const QString& why) {
    std::fprintf(stderr, "Window size in %s: %s\n", qPrintable(QDir::toNativeSeparators(file)),
                 qPrintable(why));
}

// The screen the window set-up centres the window on: the one under the pointer, else the
// primary one.
QRect availableAreaAtStart() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

WindowStateMemory::WindowStateMemory(QWidget& window, QString file)
    : QObject(&window)
    , m_window(window)
    , m_file(std::move(file)) {
    if (const std::optional<WindowState> state = read(m_file)) {
        const QRect available = availableAreaAtStart();
        m_window.resize(available.isEmpty() ? state->size : fitted(state->size, available));
        m_wasMaximized = state->maximized;
    }
    // Also when the program ends on a termination signal, which quits without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowStateMemory::save);
}

bool WindowStateMemory::wasMaximized() const {
    return m_wasMaximized;
}

QString WindowStateMemory::fileIn(const QString& profileFolder) {
    return profileFolder + QStringLiteral("/window.json");
}

std::optional<WindowState> WindowStateMemory::read(const QString& file) {
    const std::optional<QByteArray> json = profilefile::read(file, largestFile);
    if (!json)
        return std::nullopt;
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(*json, &error).object();
    const QJsonValue width = object.value(QStringLiteral("width"));
    const QJsonValue height = object.value(QStringLiteral("height"));
    const QJsonValue maximized = object.value(QStringLiteral("maximized"));
    if (error.error != QJsonParseError::NoError || !width.isDouble() || !height.isDouble() ||
        !maximized.isBool() || width.toInt() <= 0 || height.toInt() <= 0) {
        report(file, QStringLiteral("not a width, height and maximised state; ignored"));
        return std::nullopt;
    }
    return WindowState{QSize(width.toInt(), height.toInt()), maximized.toBool()};
}

void WindowStateMemory::write(const QString& file, const WindowState& state) {
    const QByteArray json = QJsonDocument(QJsonObject{
                                              {QStringLiteral("width"), state.size.width()},
                                              {QStringLiteral("height"), state.size.height()},
                                              {QStringLiteral("maximized"), state.maximized},
                                          })
                                .toJson(QJsonDocument::Compact);
    if (const QString error = profilefile::write(file, json); !error.isEmpty())
        report(file, QStringLiteral("not saved: ") + error);
}

QSize WindowStateMemory::fitted(QSize wanted, const QRect& available) {
    const QSize floor = smallestUsable.boundedTo(available.size());
    return wanted.boundedTo(available.size()).expandedTo(floor);
}

WindowState WindowStateMemory::of(const QWidget& window) {
    const bool maximized = window.isMaximized() && !window.isFullScreen();
    QSize size = window.size();
    if (window.isMaximized() || window.isFullScreen()) {
        // The size it comes back to when it is no longer maximised; nothing when it was never
        // shown otherwise in this run.
        const QRect normal = window.normalGeometry();
        if (normal.isValid())
            size = normal.size();
    }
    return {size, maximized};
}

void WindowStateMemory::save() {
    if (m_file.isEmpty())
        return;
    WindowState state = of(m_window);
    const std::optional<WindowState> before = read(m_file);
    // A window maximised since the start has had no normal size of its own in this run: the one
    // it was given at start stays its normal size.
    if (before && state.maximized && !m_window.normalGeometry().isValid())
        state.size = before->size;
    if (before != std::optional<WindowState>(state))
        write(m_file, state);
}
