#include "builder/widgets/wrapped_label.h"

#include <QEvent>

namespace {

// Enough for the widths a layout tries between two changes; more only means a change came.
constexpr std::size_t keptWidths = 8;

} // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {}

WrappedLabel::Measured WrappedLabel::measured() const {
    return {text(),   textFormat(), font(),     contentsMargins(),  margin(),
            indent(), alignment(),  wordWrap(), devicePixelRatioF()};
}

int WrappedLabel::heightForWidth(int width) const {
    Measured now = measured();
    if (!(now == m_measured) || m_heights.size() >= keptWidths) {
        m_measured = std::move(now);
        m_heights.clear();
    }
    const auto kept = m_heights.find(width);
    if (kept != m_heights.end())
        return kept->second;
    const int height = QLabel::heightForWidth(width);
    m_heights.emplace(width, height);
    return height;
}

void WrappedLabel::changeEvent(QEvent* event) {
    // A new style or font measures the same text anew.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_heights.clear();
    QLabel::changeEvent(event);
}
