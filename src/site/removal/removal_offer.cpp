/*
 * Offers to remove the installed app from inside it. The plan comes from removal::planFor, given
 * the executable and the storage and cache folders named by the app's title. It is shown as a
 * right-to-left, window-modal warning that lists every path it would delete. If planning throws,
 * an informational box shows the exception text instead. The removal callback runs only when the
 * destructive button is clicked, with the plan as it was shown.
 */
#include "site/removal/removal_offer.h"

#include "core/error.h"
#include "platform/app_removal.h"
#include "toolkit/profile_place.h"
#include "toolkit/utf8_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// The paths as lines, each kept left to right inside the right-to-left text.
QString pathLines(const std::vector<std::string>& paths) {
    QString lines;
    for (const std::string& path : paths)
        lines += QStringLiteral("\n    \u2066") + qString(path) + QStringLiteral("\u2069");
    return lines;
}

QMessageBox* makeBox(QWidget* window, QMessageBox::Icon icon, const QString& text) {
    auto* box =
        new QMessageBox(icon, QStringLiteral("إزالة التطبيق"), text, QMessageBox::NoButton, window);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and shown with open(), so offer() returns at once, only the parent window is
    // blocked, and the choice arrives through buttonClicked.
    box->setWindowModality(Qt::WindowModal);
    return box;
}

} // namespace

RemovalOffer::RemovalOffer(SiteServices services, QWidget* window)
    : QObject(window)
    , m_services(std::move(services))
    , m_window(window) {}

QString RemovalOffer::entryText() {
    return QStringLiteral("إزالة هذا التطبيق…");
}

void RemovalOffer::offer() {
    const QString title = qString(m_services.programFolder.title());
    removal::Plan plan;
    try {
        plan = removal::planFor(m_services.programFolder.executable(),
                                {profileplace::storageFolder(title).toStdString(),
                                 profileplace::cacheFolder(title).toStdString()});
    } catch (const std::exception& e) {
        // The exception's message is shown as it stands, with a single acknowledging button, and
        // nothing is removed.
        QMessageBox* box = makeBox(m_window, QMessageBox::Information, qString(e.what()));
        box->addButton(QStringLiteral("حسناً"), QMessageBox::AcceptRole);
        box->open();
        return;
    }

    const QString name = qString(plan.name);
    QMessageBox* box =
        makeBox(m_window, QMessageBox::Warning,
                QStringLiteral("هل تريد إزالة التطبيق \u2066%1\u2069 من هذا الجهاز؟").arg(name));
    QString what = QStringLiteral("سيُحذف التطبيق ومجلده:") + pathLines({plan.installFolder});
    std::vector<std::string> launchers = plan.launchers;
    // Launchers and icons share one sentence, which is left out when both lists are empty; the
    // data folders' sentence is always added.
    launchers.insert(launchers.end(), plan.icons.begin(), plan.icons.end());
    if (!launchers.empty())
        what += QStringLiteral("\nواختصاراته على سطح المكتب وفي قائمة التطبيقات وأيقونته:") +
                pathLines(launchers);
    what += QStringLiteral("\nوتسجيلات الدخول والبيانات التي حفظها الموقع فيه:") +
            pathLines(plan.dataFolders);
    what += QStringLiteral("\n\nيُغلق التطبيق بعد الإزالة، ولا يمكن التراجع عنها.");
    box->setInformativeText(what);
    QPushButton* remove = box->addButton(QStringLiteral("إزالة"), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(QStringLiteral("إلغاء"), QMessageBox::RejectRole);
    // Keeping is what Enter and Escape do; removing takes a deliberate choice.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    const RemoveApp removeApp = m_services.removeApp;
    // The plan and callback are captured by value because the box outlives this call; an empty
    // removeApp makes the remove button do nothing.
    connect(box, &QMessageBox::buttonClicked, this, [remove, removeApp, plan](QAbstractButton* b) {
        if (b == remove && removeApp)
            removeApp(plan);
    });
    box->open();
}
