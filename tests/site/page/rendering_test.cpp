// Which OpenGL renderers draw in software, for which the web views are drawn by Qt Quick's own
// software renderer instead: the names Mesa, Chromium and Windows give them, against the names of
// real graphics drivers that must keep OpenGL.
#include "site/page/rendering.h"

#include <gtest/gtest.h>

namespace {

TEST(WebViewDrawing, TellsSoftwareOpenGLFromAGraphicsDriverByItsName) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rendering::isSoftwareRenderer(QString::fromLatin1(c.renderer)), c.software)
            << c.renderer;
}

} // namespace
