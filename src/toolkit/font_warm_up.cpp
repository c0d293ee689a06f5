#include "toolkit/font_warm_up.h"

#include <QFontDatabase>
#include <QTextLayout>

namespace fontwarmup {

std::jthread start(const QFont& font, const QString& sample) {
    return std::jthread([font, sample] {
        // Reading the families fills the database from the system's font configuration.
        QFontDatabase::families();
        // Laying the sample out picks the fallback fonts of each of its scripts.
        QTextLayout layout(sample, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    });
}

} // namespace fontwarmup
