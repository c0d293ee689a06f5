#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

// The dialogs of a page's alert(), confirm() and prompt(), in the program's own words. A page that
// opens them one after another (a loop on alert()) is offered, from its second dialog within a
// few seconds, a way to stop them: once the user ticks it, further dialogs of that document are
// answered at once as if cancelled, until the page loads a new document.
class ScriptDialogs final {
public:
    enum class Kind { Alert, Confirm, Prompt };

    // A dialog that opens within this time after the previous one was answered offers to stop.
    static constexpr int repeatWindowMs = 5000;

    // pageWidget is disabled while a dialog is up, and its window parents the dialog.
    explicit ScriptDialogs(QWidget* pageWidget);

    // Shows the dialog and waits for its answer; text is the prompt's value in and out.
    bool ask(Kind kind, const QUrl& origin, const QString& message, QString* text = nullptr);

    // A new document: its dialogs are shown again.
    void reset();

    bool isAsking() const;
    // Answers the dialog that is up as cancelled.
    void cancel();

    static QString heading(const QUrl& origin);
    static QString stopText();

private:
    QPointer<QWidget> m_pageWidget;
    QPointer<QDialog> m_open;
    QElapsedTimer m_sinceLastAnswer;
    bool m_stopped = false;
};
