#pragma once

#include <QMenu>
#include <QString>

#include <functional>

class AboutPanelWidget;

// The popup of the about menu button: a menu with rounded corners whose one entry is the about
// panel. It is laid out left to right whatever the direction of the screen under it.
class AboutPopup final : public QMenu {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 15;
    static constexpr int offsetBelowAnchor = 50;

    // <program folder>/data/assets, where veltorum.png is shipped.
    static QString defaultAssetFolder();

    AboutPopup(bool isDark, std::function<void()> visitSite,
               const QString& assetFolder = defaultAssetFolder(), QWidget* parent = nullptr);

    AboutPanelWidget* panel() const;

    // Opens 50 logical pixels below the top edge of `anchor`, left edges aligned, moved only as
    // far as needed to stay inside the anchor's window.
    void openBelow(QWidget* anchor);
    // Where openBelow puts the popup's top-left corner, in global coordinates.
    QPoint placementBelow(const QWidget* anchor) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_surface;
    QColor m_edge;
    AboutPanelWidget* m_panel;
};

// The maker's web site, fixed when the program is built.
QString makerSiteAddress();
