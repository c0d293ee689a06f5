#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The maker's logo on the about panel: a pale blue disc holding the logo picture fitted into a
// 50 by 50 square and clipped to a circle, or a blue code icon when the picture cannot be loaded.
class LogoBadge final : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 80;
    static constexpr int logoSize = 50;

    explicit LogoBadge(const QString& logoFile, QWidget* parent = nullptr);

    // False when the picture could not be loaded and the code icon stands in for it.
    bool hasLogo() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_logo;
};
