/*
 * Asks the user, in a right-to-left dialog, whether a page's origin may use a feature it
 * requested, and passes the answer back to the page. A request is first looked up in the optional
 * PermissionMemory, and a dialog opens only when that has no answer. The dialog is kept in m_open
 * under (origin, feature), so a repeated request while it is open asks nothing more. Finishing the
 * dialog records the answer and grants or denies on the page. A cancel from the page closes the
 * dialog without answering.
 */
#include "site/permission_prompt.h"

#include "site/permission_memory.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Gives the phrase that ends the question for each requested feature; a feature outside the switch
// falls through to the unknown-permission text at the end.
QString featureText(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Geolocation:
        return QStringLiteral("معرفة موقعك الجغرافي");
    case QWebEnginePage::Notifications:
        return QStringLiteral("عرض الإشعارات");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("استخدام الميكروفون");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("استخدام الكاميرا");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("استخدام الكاميرا والميكروفون");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("مشاركة الشاشة");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("مشاركة الشاشة والصوت");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("التحكم في مؤشر الفأرة");
    }
    return QStringLiteral("إذن غير معروف");
}

} // namespace

// Parented to the page, so the prompt and its connections are deleted together with the page.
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

QString PermissionPrompt::question(const QUrl& origin, QWebEnginePage::Feature feature) {
    // The origin is shown left to right inside the Arabic sentence (U+2066 … U+2069).
    return QStringLiteral("يطلب الموقع \u2066%1\u2069 الإذن بـ%2. هل تسمح بذلك؟")
        .arg(origin.toDisplayString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment),
             featureText(feature));
}

void PermissionPrompt::onRequested(const QUrl& origin, QWebEnginePage::Feature feature) {
    // A remembered answer is applied at once with no dialog; without a memory, every request
    // reaches the dialog.
    if (const std::optional<bool> known =
            m_memory ? m_memory->answer(origin, feature) : std::nullopt) {
        m_page->setFeaturePermission(origin, feature,
                                     *known ? QWebEnginePage::PermissionGrantedByUser
                                            : QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    const auto key = std::make_pair(origin, feature);
    // A live dialog for the same origin and feature already exists, so no second one opens; its
    // answer is the one given for that origin and feature.
    if (auto it = m_open.find(key); it != m_open.end() && it->second)
        return; // already being asked

    auto* box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("طلب إذن"), question(origin, feature),
                        QMessageBox::NoButton, m_dialogParent ? m_dialogParent->window() : nullptr);
    box->setLayoutDirection(Qt::RightToLeft);
    // The dialog frees itself once closed, so no one here deletes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* allow = box->addButton(QStringLiteral("السماح"), QMessageBox::AcceptRole);
    QPushButton* deny = box->addButton(QStringLiteral("الرفض"), QMessageBox::RejectRole);
    // Deny is both the default and the escape button, and the answer compares the clicked button
    // with allow, so any way of dismissing the dialog other than clicking allow is a no.
    box->setDefaultButton(deny);
    box->setEscapeButton(deny);
    m_open[key] = box;

    // The page may be destroyed while the dialog is open; the guarded copy lets the handler skip
    // the page then, while the memory still records the answer.
    QPointer<QWebEnginePage> page = m_page;
    connect(box, &QMessageBox::finished, this, [this, page, box, allow, origin, feature, key] {
        const bool granted = box->clickedButton() == allow;
        // Only this dialog's own entry is removed, so a newer dialog stored under the same key
        // stays tracked.
        if (m_open[key] == box)
            m_open.erase(key);
        if (m_memory)
            m_memory->remember(origin, feature, granted);
        if (page)
            page->setFeaturePermission(origin, feature,
                                       granted ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    });
    // open() returns at once; the answer arrives later through finished.
    box->open();
}

void PermissionPrompt::onCanceled(const QUrl& origin, QWebEnginePage::Feature feature) {
    const auto it = m_open.find(std::make_pair(origin, feature));
    if (it == m_open.end())
        return;
    // A guarded copy is taken before the entry is erased, since the dialog may already be gone.
    QPointer<QMessageBox> box = it->second;
    m_open.erase(it);
    if (box) {
        // Disconnecting before close() keeps finished from reaching the handler, so nothing is
        // remembered or granted for a request the page withdrew.
        box->disconnect(this); // the page no longer waits for an answer
        box->close();
    }
}
