#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// The size and maximised state of an app's window as the user left it.
struct WindowState {
    QSize size; // the window's normal (not maximised) size
    bool maximized = false;

    bool operator==(const WindowState&) const = default;
};

// Keeps a site app's window as the user left it: read before the window is first shown (it is
// still centred at each start by the window set-up), written when the program ends. The file is
// one small JSON object; one that is missing, unreadable or nonsensical (or a FIFO, a device, a
// huge file) is reported on stderr when it is there, the window keeps the size it was given, and
// the program's own file replaces it at the end.
class WindowStateMemory final : public QObject {
    Q_OBJECT
public:
    // Resizes `window` to the remembered size, fitted to the screen it opens on; saves its state
    // to `file` when the application is about to quit.
    WindowStateMemory(QWidget& window, QString file);

    // Whether the window was maximised when the program last ended; the window set-up leaves
    // maximised on purpose, so the caller maximises it again once it is shown.
    bool wasMaximized() const;

    // The file kept beside the app's web profile in `profileFolder`.
    static QString fileIn(const QString& profileFolder);

    static std::optional<WindowState> read(const QString& file);
    static void write(const QString& file, const WindowState& state);
    // `wanted`, made no larger than `available` and no smaller than a usable window.
    static QSize fitted(QSize wanted, const QRect& available);
    // What `window` shows now: its normal size also while maximised or full screen.
    static WindowState of(const QWidget& window);

    // Writes the window's state now (also done when the application is about to quit).
    void save();

private:
    QWidget& m_window;
    const QString m_file;
    bool m_wasMaximized = false;
};
