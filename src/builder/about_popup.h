#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class AboutPanelWidget;

// The popup of the about menu button: a small frameless window with rounded corners holding the
// about panel, above the builder's window. It is laid out left to right whatever the direction of
// the screen under it. It takes the keyboard focus when it opens (its close button first); Tab and
// the arrow keys move between its two buttons; Escape, a tap anywhere outside it (which does
// nothing else) or the program losing the focus closes it. The panel itself cannot be chosen: the
// keys that would choose a menu entry do nothing on it.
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
    // far as needed to stay inside the anchor's window, and moves the focus into the panel.
    void openBelow(QWidget* anchor);
    // Shows the popup with its top-left corner at `at`, in global coordinates.
    void popup(const QPoint& at);
    // Where openBelow puts the popup's top-left corner, in global coordinates.
    QPoint placementBelow(const QWidget* anchor) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_surface;
    bool m_swallowRelease = false;
    AboutPanelWidget* m_panel;
};

// The maker's web site, fixed when the program is built.
QString makerSiteAddress();
