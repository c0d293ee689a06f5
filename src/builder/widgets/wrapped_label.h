#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <map>

// A word-wrapped label that lays its text out once for each width it is asked about. Qt's own
// label lays the whole text out anew at every call (a rich text several times over), and a form's
// layouts ask the same width again and again before its first frame: the text, its font, its
// margins or its screen changing starts it afresh.
class WrappedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the height for a width depends on besides the width.
    struct Measured {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        bool wordWrap = false;
        qreal pixelRatio = 1;

        bool operator==(const Measured& other) const = default;
    };
    Measured measured() const;

    mutable Measured m_measured;
    mutable std::map<int, int> m_heights;
};
