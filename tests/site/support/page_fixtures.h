#pragma once

#include "site/support/http_server.h"
#include "site/support/site_fixture.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

// A page of the test's own HTTP server: that body as text/html, with that status.
HttpResponse htmlPage(const QByteArray& body, int status = 200);

// A page of links of every kind: to the site, a new tab, window.open(), a local file, other
// programs' schemes, mail and phone, a script and inline documents.
const QByteArray& linkPage();

// The browsing page of the Browsing fixture, below.
const QByteArray& browsingPage();

// A page of the local server shown in the site page, its window active.
struct PageTools : ::testing::Test {
    TestHttpServer server;
    SiteFixture site;

    void open(const QString& path);
    QWidget* renderWidget();
};

// The test's one page, served at "/" and shown in the site page before each test, its window
// active.
struct OnePage : PageTools {
    explicit OnePage(QByteArray page);
    void SetUp() override;

private:
    QByteArray m_page;
};

// The browsing page (a download link, a link to a next page, an element that goes full screen, a
// button that asks to notify, a text field) shown in the site page, its window active.
struct Browsing : ::testing::Test {
    TestHttpServer server;
    SiteFixture site;

    void SetUp() override;
    QWidget* renderWidget();

    template <typename T> T* visibleTopLevel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};
