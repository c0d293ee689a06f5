#include "site/page/rendering.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace rendering {

bool isSoftwareRenderer(const QString& rendererName) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                 "SwiftShader", "Microsoft Basic Render"})
        if (rendererName.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

bool choose() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return false;
    // The context every window shares is made with the application object: asking it costs no
    // context of its own, only a small surface to make it current on.
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return false;
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return false;
    const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
    const bool software = name && isSoftwareRenderer(QString::fromLatin1(name));
    shared->doneCurrent();
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return software;
}

} // namespace

bool chooseForWebViews() {
    // Qt Quick takes its way of drawing once, with its first window: later pages keep it.
    static const bool software = choose();
    return software;
}

} // namespace rendering
