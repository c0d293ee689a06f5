#pragma once

#include <QString>

// How the site apps' web views are drawn. Where OpenGL is itself drawn in software (no graphics
// driver: a virtual machine, a remote session, a virtual display), Qt Quick's own software renderer
// draws them instead. They look the same (the engine turns its graphics-card features off on such
// an OpenGL anyway), and each window keeps several frame-sized buffers fewer: about 20 MiB less
// per 1280x720 window. With a real graphics driver nothing changes. A choice made with
// QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone.
namespace rendering {

// Whether OpenGL's renderer, by its name, draws in software.
bool isSoftwareRenderer(const QString& rendererName);

// Makes the choice above, once per process: before the first web view, when the first site page
// of the process is made. Returns whether the software renderer draws them.
bool chooseForWebViews();

} // namespace rendering
