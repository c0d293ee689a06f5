#include "builder/about_panel.h"
// placeholder until the about panel lands
void showAboutPopup(QWidget*, bool, std::function<void()>) {}
QCoro::Task<> visitMakerSite(BrowserLauncher, std::function<void(const QString&)>) { co_return; }
