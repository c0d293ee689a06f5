#pragma once

#include "site/site_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The right-click menu's "إزالة هذا التطبيق…": finds what would go, asks the user first, naming
// it (the app and its folder, its launchers, its saved sign-ins and site data), and only on a yes
// hands it to the program, which removes it and ends. A program that is no installed app (the
// builder's folder, a copy elsewhere) says so and removes nothing.
class RemovalOffer final : public QObject {
    Q_OBJECT
public:
    RemovalOffer(SiteServices services, QWidget* window);

    static QString entryText();

    // Asks, without blocking the event loop; the answer comes when the user gives it.
    void offer();

private:
    SiteServices m_services;
    QPointer<QWidget> m_window;
};
