#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;

// A top bar: a leading control at the start edge, trailing controls at the end edge and a title
// centred across the whole bar, over a background colour.
class AppBar final : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(QWidget* parent = nullptr);

    void setLeading(QWidget* widget);
    void addTrailing(QWidget* widget);
    void setTitle(const QString& title);
    QLabel* titleLabel() const;
    void setColors(const QColor& background, const QColor& foreground);
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutBar();

    QPointer<QWidget> m_leading;
    QList<QPointer<QWidget>> m_trailing;
    QLabel* m_title;
    QColor m_background = Qt::blue;
};
