#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AboutPanelWidget;

// The popup of the about menu button: a small frameless window with rounded corners holding the
// about panel, above the builder's window, and moving with it. It is laid out left to right
// whatever the direction of the screen under it. It takes the keyboard focus when it opens (its
// close button first); Tab and the arrow keys move between its two buttons. It stays open until
// its close button, Escape (in it or in the builder's window) or a tap outside it in the builder's
// window (which does nothing else) closes it; another window becoming active, such as the browser
// its visit button opened, leaves it open. The panel itself cannot be chosen: the keys that would
// choose a menu entry do nothing on it.
// It is a tool window rather than a toolkit popup because screen readers find windows from the
// program's list of top-level windows, which leaves popups out.
class AboutPopup final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 15;
    static constexpr int offsetBelowAnchor = 50;

    // <program folder>/data/assets, where veltorum.png is shipped.
    static QString defaultAssetFolder();

    AboutPopup(bool isDark, std::function<void()> visitSite,
               const QString& assetFolder = defaultAssetFolder(), QWidget* parent = nullptr);

    AboutPanelWidget* panel() const;
    // The popup shown now, or nullptr.
    static AboutPopup* shown();

    // Opens 50 logical pixels below the top edge of `anchor`, left edges aligned, moved only as
    // far as needed to stay inside the anchor's window, and moves the focus into the panel for
    // `reason`. It keeps that place when the anchor's window moves or changes its size.
    void openBelow(QWidget* anchor, Qt::FocusReason reason = Qt::TabFocusReason);
    // Shows the popup with its top-left corner at `at`, in global coordinates.
    void popup(const QPoint& at, Qt::FocusReason reason = Qt::TabFocusReason);
    // Where openBelow puts the popup's top-left corner, in global coordinates.
    QPoint placementBelow(const QWidget* anchor) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window whose taps and Escape close the popup: the anchor's, else the parent's.
    const QWidget* ownerWindow() const;
    bool closesOnKey(QObject* watched, QEvent* event);
    bool closesOnPress(QObject* watched, QEvent* event);

    QColor m_surface;
    QPointer<QWidget> m_anchor;
    bool m_swallowRelease = false;
    AboutPanelWidget* m_panel;
};

// The maker's web site, fixed when the program is built.
QString makerSiteAddress();
