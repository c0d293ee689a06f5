#pragma once

#include "support/wait_until.h"

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QDialog;
class QMessageBox;

// The program's windows and dialogs as a test of the site page sees them.

template <typename T> QList<T*> visibleTopLevels(const QString& objectName = QString()) {
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w);
            t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName))
            found << t;
    return found;
}

// The first visible top-level window of that type (and name), once there is one; null after the
// wait.
template <typename T> T* waitForTopLevel(const QString& objectName = QString()) {
    T* found = nullptr;
    waitUntil([&] {
        const QList<T*> all = visibleTopLevels<T>(objectName);
        found = all.isEmpty() ? nullptr : all.front();
        return found != nullptr;
    });
    return found;
}

QAbstractButton* buttonWithText(QWidget* dialog, const QString& text);

// The question box up (the other-program question, a permission question), if any.
QMessageBox* visibleQuestion();
// Clicks the box's button of that text; fails the test when there is none.
void answer(QMessageBox* box, const QString& buttonText);

// Answers the program's dialogs as they come up. The page waits for them inside the engine's
// call, in a loop of their own, so they are answered from a timer, whichever loop is running.
class DialogScript final {
public:
    explicit DialogScript(const QString& objectName);

    DialogScript& then(std::function<void(QDialog*)> step);
    int answered() const;
    // Dialogs that came up after the script had run out of steps.
    int unexpected() const;

private:
    void check();

    QString m_objectName;
    QTimer m_timer;
    std::vector<std::function<void(QDialog*)>> m_steps;
    QPointer<QDialog> m_last;
    int m_answered = 0;
    int m_unexpected = 0;
    bool m_busy = false;
};

// Stands in for the system's handler of a custom scheme: the engine must never reach it.
class SchemeWatcher final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl& url);
};
