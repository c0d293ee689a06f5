#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// A question a page waits on while a person answers it: a script's alert(), confirm() or
// prompt(), the beforeunload question, a sign-in, a file field's chooser. The page's request is
// kept in it and answered once, whenever the person answers; nothing waits for the answer in the
// meantime, so every other page of the process goes on as usual. The engine may withdraw the
// question first (the page went elsewhere or closed): from then on an answer goes nowhere.
class PageRequest : public QObject {
    Q_OBJECT
public:
    // Neither answered nor withdrawn.
    bool isOpen() const;

public slots:
    // The engine no longer waits for an answer.
    void withdraw();

signals:
    // Answered or withdrawn: the question is over either way.
    void closed();
    void withdrawn();

protected:
    explicit PageRequest(QObject* parent);
    // Marks the question answered: true once, for the answer that counts.
    bool takeAnswer();

private:
    bool m_open = true;
};

// The dialogs of a page's script, and the question before it is left with unsaved work.
class ScriptQuestion final : public PageRequest {
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt, Leave };
    // accepted: OK or Leave; text: the prompt's answer.
    using Reply = std::function<void(bool accepted, const QString& text)>;

    ScriptQuestion(Kind kind, QUrl origin, QString message, QString defaultText, Reply reply,
                   QObject* parent = nullptr);

    Kind kind() const;
    const QUrl& origin() const;
    const QString& message() const;
    const QString& defaultText() const;

    void accept(const QString& text = QString());
    void reject();
    // Whether the answer was OK (or Leave).
    bool accepted() const;

private:
    bool m_accepted = false;
    const Kind m_kind;
    const QUrl m_origin;
    const QString m_message;
    const QString m_defaultText;
    Reply m_reply;
};

// A site's (or a proxy's) request for a user name and password.
class SignInQuestion final : public PageRequest {
    Q_OBJECT
public:
    using Reply = std::function<void(bool accepted, const QString& user, const QString& password)>;

    SignInQuestion(QString host, QString realm, bool proxy, Reply reply, QObject* parent = nullptr);

    const QString& host() const;
    const QString& realm() const;
    bool isProxy() const;

    void accept(const QString& user, const QString& password);
    void reject();

private:
    const QString m_host;
    const QString m_realm;
    const bool m_proxy;
    Reply m_reply;
};

// A file field's request for files (or a folder) to upload.
class FileQuestion final : public PageRequest {
    Q_OBJECT
public:
    // Nothing chosen: cancelled.
    using Reply = std::function<void(const QStringList& files)>;

    FileQuestion(QWebEnginePage::FileSelectionMode mode, Reply reply, QObject* parent = nullptr);

    QWebEnginePage::FileSelectionMode mode() const;

    void accept(const QStringList& files);
    void reject();

private:
    const QWebEnginePage::FileSelectionMode m_mode;
    Reply m_reply;
};
