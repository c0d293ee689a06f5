#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <map>
#include <utility>

class PermissionMemory;
class QMessageBox;

// Puts every permission request of a page (location, notifications, camera, microphone, screen,
// pointer lock) to the user in a small dialog naming the site's origin. Nothing is granted without
// the user's yes; closing the dialog is a no. With a memory, a question answered once is answered
// from it afterwards.
class PermissionPrompt final : public QObject {
    Q_OBJECT
public:
    // Lives as the page's child; dialogs are parented to dialogParent's window.
    PermissionPrompt(QWebEnginePage* page, QWidget* dialogParent,
                     PermissionMemory* memory = nullptr);

    static QString question(const QUrl& origin, QWebEnginePage::Feature feature);

signals:
    // The page may use feature from now on: the user said yes, now or before.
    void granted(const QUrl& origin, QWebEnginePage::Feature feature);

private:
    void onRequested(const QUrl& origin, QWebEnginePage::Feature feature);
    void onCanceled(const QUrl& origin, QWebEnginePage::Feature feature);

    QWebEnginePage* m_page;
    QPointer<QWidget> m_dialogParent;
    QPointer<PermissionMemory> m_memory;
    std::map<std::pair<QUrl, QWebEnginePage::Feature>, QPointer<QMessageBox>> m_open;
};
