#include "builder/about_panel.h"

#include "builder/about_popup.h"

void showAboutPopup(QWidget* anchor, bool isDark, Qt::FocusReason reason,
                    std::function<void()> visitSite) {
    // Built afresh at every opening, in the appearance of that moment, and gone once closed.
    auto* popup = new AboutPopup(isDark, std::move(visitSite), AboutPopup::defaultAssetFolder(),
                                 anchor->window());
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->openBelow(anchor, reason);
}

QCoro::Task<> visitMakerSite(BrowserLauncher openUrl,
                             std::function<void(const QString& message)> updateLog) {
    const bool opened = co_await openUrl(makerSiteAddress());
    if (!opened)
        updateLog(QStringLiteral("❌ تعذر فتح الموقع حالياً."));
}
