#pragma once

#include <QList>
#include <QObject>

class QWebEngineView;
class QWidget;
class ZoomMemory;

// The zoom keys of a page's window: Ctrl+plus (and Ctrl+=), Ctrl+minus and Ctrl+0 when the page
// leaves them alone (see PageKeys), and Ctrl+wheel over the page, stepping through the factors a
// browser offers; each site's zoom is kept by `memory`. Lives as the view's child.
class PageZoom final : public QObject {
    Q_OBJECT
public:
    PageZoom(QWebEngineView* view, QWidget* area, ZoomMemory* memory);

    // The zoom factors the zoom keys step through.
    static const QList<qreal>& steps();

    // That many steps up (or down, when negative) from the step nearest the page's zoom.
    void zoomBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWebEngineView* m_view;
    ZoomMemory* m_memory;
};
