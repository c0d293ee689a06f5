/*
 * Builds a site page as start-up does, inside a temporary program folder, with HOME and the XDG
 * variables pointing into the same temporary directory. Profiles, downloads and permission answers
 * therefore land there. start() hands the page services whose title and launch callbacks only
 * append to the public lists. stop() tears down the window and the state. evaluate() and click()
 * drive the page through JavaScript and real mouse events. A shared alive flag lets callbacks that
 * outlive the fixture write into static lists instead of freed members.
 */
#include "site/support/site_fixture.h"

#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <stdexcept>

namespace {

// A non-empty failure makes the title setter throw, so a test can see how the page copes with
// that; otherwise the title is appended.
QCoro::Task<> rememberTitle(QStringList* titles, QString failure, QString title) {
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    titles->append(title);
    co_return;
}

// Always answers true, as a launch that succeeded.
QCoro::Task<bool> remember(QStringList* launched, QString address) {
    launched->append(address);
    co_return true;
}

} // namespace

SiteFixture::SiteFixture(bool withOfflinePage) {
    const QString home = m_temp.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    // The environment is process-wide. It is set before any page is made, so the profile folders
    // derived from it fall under this fixture's temporary directory; each new fixture overwrites
    // the previous values.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());

    const QString program = m_temp.path() + QStringLiteral("/Shop");
    QDir().mkpath(program + QStringLiteral("/data/assets"));
    m_executable = program + QStringLiteral("/Shop.exe");
    // Copied only when withOfflinePage is set, so a test can run the page without that file.
    if (withOfflinePage && !QFile::copy(QStringLiteral(TESSARINE_SOURCE_DIR "/assets/offline.html"),
                                        program + QStringLiteral("/data/assets/offline.html")))
        throw std::runtime_error("cannot copy the offline page into the test program folder");
    // The built modules (the print module among them) as the program folder's own.
    if (!QFile::link(QStringLiteral(TESSARINE_APP_DIR "/data/lib"),
                     program + QStringLiteral("/data/lib")))
        throw std::runtime_error("cannot link the modules into the test program folder");
    // The spelling dictionaries, made by the build.
    if (!QFile::link(QStringLiteral(TESSARINE_APP_DIR "/data/dictionaries"),
                     program + QStringLiteral("/data/dictionaries")))
        throw std::runtime_error("cannot link the dictionaries into the test program folder");
}

SiteFixture::~SiteFixture() {
    // Cleared after stop(), so a callback that runs later sees the fixture gone. The shared_ptr
    // keeps the flag itself alive for those callbacks.
    stop();
    *m_alive = false;
}

void SiteFixture::stop() {
    // The root is the window here: delete it (and the view before its profile) before the state.
    if (m_state)
        delete m_state->root();
    // Order matters: the root window is deleted first, then the state, then the screen that made
    // it.
    m_state.reset();
    m_screen.reset();
}

void SiteFixture::start(const QUrl& site) {
    start(site.toString());
}

void SiteFixture::start(const QString& address) {
    const SiteServices services{
        // A page's handler may finish after the page and this fixture are gone (a script answered
        // only when its page was deleted): it then has nothing to remember.
        [this, alive = m_alive](const QString& title) {
            // One static sink shared by every fixture. It gives a late title somewhere to go once
            // its fixture is destroyed.
            static QStringList gone;
            return *alive ? rememberTitle(&titles, titleFailure, title)
                          : rememberTitle(&gone, QString(), title);
        },
        layout::ProgramFolder(m_executable.toStdString()),
        [this, alive = m_alive](const QString& address) {
            static QStringList gone;
            return remember(*alive ? &launched : &gone, address);
        },
    };
    m_screen = std::make_unique<WebViewPage>(address, services);
    m_state = m_screen->createState();
    // The root exists only after createState, initState and build have run in this order; resizing
    // and showing need it.
    m_state->initState();
    m_state->build();
    m_state->root()->resize(900, 700);
    m_state->root()->show();
}

WebViewPageState* SiteFixture::state() const {
    return static_cast<WebViewPageState*>(m_state.get());
}

BrowsingArea* SiteFixture::webView() const {
    return state()->webView();
}

QWebEnginePage* SiteFixture::page() const {
    return webView()->page();
}

QString SiteFixture::homeFolder() const {
    return m_temp.path() + QStringLiteral("/home");
}

QString SiteFixture::downloadsFolder() const {
    return homeFolder() + QStringLiteral("/Downloads");
}

QString SiteFixture::permissionsFile() const {
    return homeFolder() +
           QStringLiteral("/.local/share/Veltorum/Tessarine/WebProfiles/Shop/permissions.json");
}

void SiteFixture::rememberPermission(const QUrl& origin, const QString& feature, bool allowed) {
    // Creates the profile's folders first, because the page may not have made them yet.
    QDir().mkpath(QFileInfo(permissionsFile()).path());
    QFile file(permissionsFile());
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the permission answers");
    file.write(QStringLiteral(R"({"answers": [{"origin": "%1", "feature": "%2", "allowed": %3}]})")
                   .arg(origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash), feature,
                        allowed ? "true" : "false")
                   .toUtf8());
}

QVariant SiteFixture::evaluate(const QString& script) {
    // Shared with the callback: a page that never answers (its process gone or stuck) calls it
    // only when it is deleted, long after this call has given up.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Held by a shared_ptr so the callback can still write safely if it runs after this function
    // has returned.
    auto answer = std::make_shared<Answer>();
    page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    // If 10000 ms pass without an answer, value stays an invalid QVariant; the wait's result is
    // not checked.
    waitUntil([&] { return answer->done; }, 10000);
    return answer->value;
}

void SiteFixture::click(const QString& selector, Qt::MouseButton button) {
    // The selector is placed inside single quotes in the script, so it must not contain one.
    const QVariantList centre =
        evaluate(QStringLiteral(
                     "(function(){ const r = document.querySelector('%1').getBoundingClientRect();"
                     " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                     .arg(selector))
            .toList();
    // A missing element makes the script throw, and a timeout leaves the value invalid. Either way
    // the list is not two numbers long.
    if (centre.size() != 2)
        throw std::runtime_error("no element to click: " + selector.toStdString());
    QWidget* target = webView()->view()->focusProxy();
    if (!target)
        throw std::runtime_error("the web view has no render widget yet");
    // The centre is in CSS pixels and is rounded for the widget, e.g. (158.5, 28.2) becomes (159,
    // 28).
    const QPoint at(qRound(centre[0].toDouble()), qRound(centre[1].toDouble()));
    QTest::mouseClick(target, button, Qt::NoModifier, at);
}
