/*
 * Lets each page question be answered once. m_open starts true, and the first of withdraw(),
 * accept() or reject() to pass takeAnswer() closes it, so every later call returns without calling
 * the reply. Every way out emits closed(). Only withdraw() also emits withdrawn(), and it calls no
 * reply. Each subclass stores what its dialog shows, plus a reply callback that may be empty and
 * is checked before each call.
 */
#include "site/dialogs/page_request.h"

#include <utility>

PageRequest::PageRequest(QObject* parent)
    : QObject(parent) {}

bool PageRequest::isOpen() const {
    return m_open;
}

void PageRequest::withdraw() {
    if (!m_open)
        return;
    // Closed before the signals go out: a dialog rejected from withdrawn() that then calls
    // reject() here finds takeAnswer() false, so a withdrawn question gets no reply.
    m_open = false;
    emit withdrawn();
    emit closed();
}

bool PageRequest::takeAnswer() {
    if (!m_open)
        return false;
    m_open = false;
    return true;
}

ScriptQuestion::ScriptQuestion(Kind kind, QUrl origin, QString message, QString defaultText,
                               Reply reply, QObject* parent)
    : PageRequest(parent)
    , m_kind(kind)
    , m_origin(std::move(origin))
    , m_message(std::move(message))
    , m_defaultText(std::move(defaultText))
    , m_reply(std::move(reply)) {}

ScriptQuestion::Kind ScriptQuestion::kind() const {
    return m_kind;
}

const QUrl& ScriptQuestion::origin() const {
    return m_origin;
}

const QString& ScriptQuestion::message() const {
    return m_message;
}

const QString& ScriptQuestion::defaultText() const {
    return m_defaultText;
}

void ScriptQuestion::accept(const QString& text) {
    if (!takeAnswer())
        return;
    // Set before the reply and closed(), so their handlers already read accepted() as true.
    m_accepted = true;
    if (m_reply)
        m_reply(true, text);
    emit closed();
}

bool ScriptQuestion::accepted() const {
    return m_accepted;
}

void ScriptQuestion::reject() {
    if (!takeAnswer())
        return;
    if (m_reply)
        m_reply(false, QString());
    emit closed();
}

SignInQuestion::SignInQuestion(QString host, QString realm, bool proxy, Reply reply,
                               QObject* parent)
    : PageRequest(parent)
    , m_host(std::move(host))
    , m_realm(std::move(realm))
    , m_proxy(proxy)
    , m_reply(std::move(reply)) {}

const QString& SignInQuestion::host() const {
    return m_host;
}

const QString& SignInQuestion::realm() const {
    return m_realm;
}

bool SignInQuestion::isProxy() const {
    return m_proxy;
}

void SignInQuestion::accept(const QString& user, const QString& password) {
    if (!takeAnswer())
        return;
    if (m_reply)
        m_reply(true, user, password);
    emit closed();
}

void SignInQuestion::reject() {
    if (!takeAnswer())
        return;
    if (m_reply)
        m_reply(false, QString(), QString());
    emit closed();
}

FileQuestion::FileQuestion(QWebEnginePage::FileSelectionMode mode, Reply reply, QObject* parent)
    : PageRequest(parent)
    , m_mode(mode)
    , m_reply(std::move(reply)) {}

QWebEnginePage::FileSelectionMode FileQuestion::mode() const {
    return m_mode;
}

void FileQuestion::accept(const QStringList& files) {
    if (!takeAnswer())
        return;
    if (m_reply)
        m_reply(files);
    emit closed();
}

void FileQuestion::reject() {
    // Cancelling is the empty file list, the same answer the reply gets when nothing is chosen.
    accept({});
}
