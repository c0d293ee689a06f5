/*
 * Answers a page's permission requests from the memory when it knows them, and otherwise asks
 * through an allow/deny dialog made by allowquestion::make. It keeps at most one live dialog per
 * origin and feature in m_open. Every yes, whether remembered or just given, is announced through
 * granted before the page is told. A cancel from the page closes the dialog without an answer.
 */
#include "site/permissions/permission_prompt.h"

#include "site/dialogs/allow_question.h"
#include "site/permissions/permission_features.h"
#include "site/permissions/permission_memory.h"
#include "site/web_address.h"

#include <QAbstractButton>
#include <QMessageBox>

PermissionPrompt::PermissionPrompt(QWebEnginePage* page, QWidget* dialogParent,
                                   PermissionMemory* memory)
    : QObject(page)
    , m_page(page)
    , m_dialogParent(dialogParent)
    , m_memory(memory) {
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            &PermissionPrompt::onRequested);
    connect(page, &QWebEnginePage::featurePermissionRequestCanceled, this,
            &PermissionPrompt::onCanceled);
}

// Names the site from webaddress::siteOf, the same key the memory uses, and takes the feature's
// wording from the shared table.
QString PermissionPrompt::question(const QUrl& origin, QWebEnginePage::Feature feature) {
    // The origin is shown left to right inside the Arabic sentence (U+2066 … U+2069).
    return QStringLiteral("يطلب الموقع \u2066%1\u2069 الإذن بـ%2. هل تسمح بذلك؟")
        .arg(webaddress::siteOf(origin).toDisplayString(), permissionfeatures::of(feature).text);
}

void PermissionPrompt::onRequested(const QUrl& origin, QWebEnginePage::Feature feature) {
    if (const std::optional<bool> known =
            m_memory ? m_memory->answer(origin, feature) : std::nullopt) {
        // granted is emitted before setFeaturePermission, so listeners learn of the grant before
        // the page receives it.
        if (*known)
            emit granted(origin, feature);
        m_page->setFeaturePermission(origin, feature,
                                     *known ? QWebEnginePage::PermissionGrantedByUser
                                            : QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    const auto key = std::make_pair(origin, feature);
    if (auto it = m_open.find(key); it != m_open.end() && it->second)
        return; // already being asked

    const AllowQuestion asked =
        allowquestion::make(m_dialogParent ? m_dialogParent->window() : nullptr,
                            QStringLiteral("طلب إذن"), question(origin, feature));
    QMessageBox* box = asked.box;
    QAbstractButton* allow = asked.allow;
    // The dialog frees itself on close, and its guarded pointer in m_open becomes null then.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_open[key] = box;

    QPointer<QWebEnginePage> page = m_page;
    connect(box, &QMessageBox::finished, this, [this, page, box, allow, origin, feature, key] {
        // Anything other than a click on allow counts as no, closing the dialog included.
        const bool allowed = box->clickedButton() == allow;
        // Only this dialog's own entry is removed, so a newer dialog under the same key stays
        // tracked.
        if (m_open[key] == box)
            m_open.erase(key);
        if (m_memory)
            m_memory->remember(origin, feature, allowed);
        if (allowed)
            emit granted(origin, feature);
        if (page)
            page->setFeaturePermission(origin, feature,
                                       allowed ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    });
    // open() returns at once; the answer arrives later through finished.
    box->open();
}

void PermissionPrompt::onCanceled(const QUrl& origin, QWebEnginePage::Feature feature) {
    const auto it = m_open.find(std::make_pair(origin, feature));
    if (it == m_open.end())
        return;
    QPointer<QMessageBox> box = it->second;
    m_open.erase(it);
    // Disconnecting before close() keeps the finished handler from running, so nothing is
    // remembered or granted for a request the page withdrew.
    if (box) {
        box->disconnect(this); // the page no longer waits for an answer
        box->close();
    }
}
