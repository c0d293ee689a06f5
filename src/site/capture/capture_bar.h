#pragma once

#include "site/capture/page_captures.h"

#include <QWidget>

class PermissionPrompt;
class QLabel;
class QPushButton;
class QWebEnginePage;

// While a page captures the screen, the camera or the microphone, a bar hanging from the top
// edge of its area names what is shared and offers "إيقاف المشاركة", which ends every capture of
// that page. Gone when nothing is captured.
class CaptureBar final : public QWidget {
    Q_OBJECT
public:
    // Follows the captures of page that the prompt grants, in a bar over area (made hidden, as the
    // area's child).
    static CaptureBar* follow(QWebEnginePage* page, PermissionPrompt* prompt, QWidget* area);

    // "يُشارَك الآن: شاشتك والكاميرا والميكروفون" for what is captured.
    static QString text(PageCaptures::Kinds live);

    QLabel* label() const;
    QPushButton* stopButton() const;
    PageCaptures* captures() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaptureBar(QWebEnginePage* page, QWidget* area);
    void onLiveChanged(PageCaptures::Kinds live);
    void place();

    PageCaptures* m_captures;
    QLabel* m_label;
    QPushButton* m_stop;
};
