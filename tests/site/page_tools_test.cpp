// What the site app does for a page besides showing it: sign-in questions, sign-in pop-ups,
// printing, find in page, an ordinary browser identity and a stop to endless script dialogs.
// Real engine, local HTTP server, real widgets and key events.
#include "site/browser_identity.h"
#include "site/find_bar.h"
#include "site/page_printer.h"
#include "site/pdf_pages.h"
#include "site/pdf_pages_module.h"
#include "site/popup_window.h"
#include "site/script_dialogs.h"
#include "site/site_page.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A response with only a status and a body, and no extra headers; the status is 200 unless one is
// given.
HttpResponse htmlPage(const QByteArray& body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// Only visible top-level widgets of type T are returned. An empty objectName accepts any name.
template <typename T> QList<T*> visibleTopLevels(const QString& objectName = QString()) {
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w);
            t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName))
            found << t;
    return found;
}

// Polls until a match exists and returns the first one. If waitUntil gives up, the last poll found
// nothing, so the result is nullptr.
template <typename T> T* waitForTopLevel(const QString& objectName = QString()) {
    T* found = nullptr;
    waitUntil([&] {
        const QList<T*> all = visibleTopLevels<T>(objectName);
        found = all.isEmpty() ? nullptr : all.front();
        return found != nullptr;
    });
    return found;
}

// Answers the program's dialogs as they come up. The page waits for them inside the engine's
// call, in a loop of their own, so they are answered from a timer, whichever loop is running.
class DialogScript final {
public:
    // The timer starts polling every 50 ms as soon as the script is built. check() reads m_steps
    // on each tick, so steps added later with then() are still used.
    explicit DialogScript(const QString& objectName)
        : m_objectName(objectName) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start(50);
    }

    // Steps run in the order they were added, one for each new dialog; returning *this lets calls
    // be chained.
    DialogScript& then(std::function<void(QDialog*)> step) {
        m_steps.push_back(std::move(step));
        return *this;
    }
    int answered() const { return m_answered; }
    // Dialogs that came up after the script had run out of steps.
    int unexpected() const { return m_unexpected; }

private:
    // A step's clicks can end the engine's wait and open the next dialog inside a nested loop,
    // where this timer can fire again. m_busy makes such a nested tick do nothing, so no step
    // starts before the current one returns.
    void check() {
        if (m_busy)
            return;
        for (QDialog* dialog : visibleTopLevels<QDialog>(m_objectName)) {
            // A dialog already handled is skipped while it stays visible. m_last is a QPointer, so
            // once that dialog is deleted, a new one at the same address is not mistaken for it.
            if (dialog == m_last)
                continue;
            m_last = dialog;
            // Once the steps run out, each further dialog is rejected and counted in unexpected().
            if (m_answered == int(m_steps.size())) {
                ++m_unexpected; // turned down, so that the test goes on to report it
                dialog->reject();
                continue;
            }
            m_busy = true;
            // m_answered is raised before the step runs, so answered() counts the steps that were
            // started.
            m_steps[m_answered++](dialog);
            m_busy = false;
        }
    }

    QString m_objectName;
    QTimer m_timer;
    std::vector<std::function<void(QDialog*)>> m_steps;
    QPointer<QDialog> m_last;
    int m_answered = 0;
    int m_unexpected = 0;
    bool m_busy = false;
};

// Returns the first button whose text matches exactly, or nullptr. Several callers use the result
// without checking it.
QAbstractButton* buttonWithText(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Highlight colours of find in page (yellow matches, orange active match) on a black-on-white page.
int highlightedPixels(QWidget* view) {
    // Every second pixel in each direction is sampled, a quarter of the image. White fails the
    // blue test and black fails the red test, while yellow (255,255,0) and orange pass; pure red
    // fails the green test.
    const QImage image = view->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 100 && c.blue() < 80;
        }
    return n;
}

// Every pixel is checked. A #ff0000 fill passes, and white, black and grey all fail the green or
// blue test.
int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

struct PageTools : ::testing::Test {
    TestHttpServer server;
    SiteFixture site;

    // After the first title arrives, the root window is activated and the test waits until it is
    // active, so the key events below reach it.
    void open(const QString& path) {
        site.start(server.url(path));
        ASSERT_TRUE(waitUntil([&] { return !site.titles.isEmpty(); }));
        site.state()->root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    }

    // The view's focus proxy is the widget that takes keyboard input, so Ctrl+F and Ctrl+P are
    // sent there.
    QWidget* renderWidget() { return site.webView()->view()->focusProxy(); }
};

// --- sign-in questions ---------------------------------------------------------------------------

const QByteArray staffCredentials = "Basic " + QByteArray("ali:sesame").toBase64();

void routeStaffArea(TestHttpServer& server) {
    // A request gets in only if its Authorization header equals the staff credentials byte for
    // byte; any other request gets 401 with a Basic challenge naming the realm.
    server.route("/staff", [](const HttpRequestSeen& request) {
        if (request.header("authorization") == staffCredentials)
            return htmlPage("<title>Inside</title><p>welcome</p>");
        HttpResponse locked = htmlPage("<title>Locked</title><p>staff only</p>", 401);
        locked.headers = {{"WWW-Authenticate", "Basic realm=\"Shop staff\""}};
        return locked;
    });
}

// The user field is cleared first in case it is prefilled. The password field must hide its text,
// and the answer button is found by its label. A failed ASSERT returns only from this function.
void answer(QDialog* dialog, const QString& user, const QString& password, const QString& button) {
    auto* userField = dialog->findChild<QLineEdit*>("user");
    auto* passwordField = dialog->findChild<QLineEdit*>("password");
    ASSERT_TRUE(userField && passwordField);
    EXPECT_EQ(passwordField->echoMode(), QLineEdit::Password);
    userField->clear();
    QTest::keyClicks(userField, user);
    QTest::keyClicks(passwordField, password);
    QAbstractButton* choice = buttonWithText(dialog, button);
    ASSERT_NE(choice, nullptr);
    choice->click();
}

TEST_F(PageTools, ASiteThatAsksForAPasswordAsksTheUserOnceAndTheTypedOneLogsIn) {
    routeStaffArea(server);
    QString question;
    int requestsWhenAsked = -1;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    DialogScript dialogs("authenticationDialog");
    // A wrong password is refused by the server and asked again; the right one logs in.
    dialogs
        .then([&](QDialog* dialog) {
            // The dialog's first label holds the question, which must name both the host and the
            // realm.
            question = dialog->findChild<QLabel*>()->text();
            direction = dialog->layoutDirection();
            // One request counted when asked shows that the first 401 led straight to the dialog,
            // with no retry using empty credentials.
            requestsWhenAsked = server.count("/staff");
            answer(dialog, "ali", "wrong", "دخول");
        })
        .then([&](QDialog* dialog) { answer(dialog, "ali", "sesame", "دخول"); });
    site.start(server.url("/staff"));
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Inside"; }));
    EXPECT_EQ(requestsWhenAsked, 1); // asked, not resent with empty credentials
    EXPECT_EQ(direction, Qt::RightToLeft);
    EXPECT_TRUE(question.contains("127.0.0.1")) << question.toStdString();
    EXPECT_TRUE(question.contains("Shop staff")) << question.toStdString();
    // Three requests: the first unanswered, then the wrong password (401 again, so asked again),
    // then the right one.
    EXPECT_EQ(server.count("/staff"), 3);
    EXPECT_EQ(server.requests().back().header("authorization"), staffCredentials);
    // Three requests make only one finished main load, so the fixture records a single title.
    EXPECT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // The wait gives time for any third dialog to appear, which would be counted as unexpected.
    QTest::qWait(300);
    EXPECT_EQ(dialogs.answered(), 2);
    EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST_F(PageTools, CancellingTheSignInShowsTheServersAnswerNotTheOfflinePage) {
    routeStaffArea(server);
    DialogScript dialogs("authenticationDialog");
    // Pressing the cancel button leaves the 401 answer in place. Its body must be shown, even
    // though 404 and 500 answers are replaced by the offline page.
    dialogs.then([&](QDialog* dialog) { answer(dialog, "", "", "إلغاء"); });
    site.start(server.url("/staff"));
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Locked"; }));
    EXPECT_EQ(site.page()->url(), server.url("/staff"));
    EXPECT_TRUE(waitUntil([&] { return site.titles == QStringList{"Shop"}; }));
    QTest::qWait(500);
    EXPECT_EQ(server.count("/staff"), 1);
    EXPECT_EQ(site.page()->title(), "Locked");
    EXPECT_EQ(dialogs.unexpected(), 0);
}

// --- browser identity ----------------------------------------------------------------------------

TEST(BrowserIdentity, TheEngineTokenIsRemovedAndNothingElse) {
    // The engine token and its version are removed whether they sit in the middle or at the end,
    // leaving single spaces. A string without the token comes back unchanged.
    const std::vector<std::pair<QString, QString>> cases{
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/102.0.5005.177 Safari/537.36"},
        {"A/1 QtWebEngine/7.0.0-beta1 Chrome/130.0 Safari/537.36",
         "A/1 Chrome/130.0 Safari/537.36"},
        {"A/1 Chrome/130.0 Safari/537.36 QtWebEngine/6.8", "A/1 Chrome/130.0 Safari/537.36"},
        {"A/1 Chrome/130.0", "A/1 Chrome/130.0"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(browseridentity::withoutEngineToken(given), expected) << given.toStdString();
}

TEST_F(PageTools, TheSiteSeesABrowserUserAgentWithoutTheEngineToken) {
    server.route("/", htmlPage("<title>Home</title>"));
    open("/");
    // The first request's header is what the server saw for the site's own load;
    // navigator.userAgent must be the same string, so scripts and the network see one identity.
    const QByteArray sent = server.requests().front().header("user-agent");
    EXPECT_FALSE(sent.contains("QtWebEngine")) << sent.toStdString();
    EXPECT_TRUE(sent.startsWith("Mozilla/5.0 ")) << sent.toStdString();
    EXPECT_TRUE(sent.contains(" Chrome/")) << sent.toStdString();
    EXPECT_EQ(site.evaluate("navigator.userAgent").toString(), QString::fromLatin1(sent));
}

// --- sign-in pop-ups -----------------------------------------------------------------------------

TEST_F(PageTools, ASignInPopUpReportsBackToItsOpenerAndClosesItself) {
    // The sign-in button calls window.open with a name and window features; the _blank link has
    // neither.
    server.route("/", htmlPage(R"html(<title>Home</title>
<style>button, a { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="signin" onclick="window.open('/signin', 'signin', 'width=420,height=520')">sign in</button>
<a id="blank" target="_blank" href="/elsewhere">elsewhere</a>
<script>addEventListener('message', e => { document.title = 'signed in: ' + e.data; });</script>)html"));
    server.route("/signin", htmlPage(R"html(<title>Sign in to Shop</title><p>signing in</p>
<script>onload = () => { window.opener.postMessage('token-42', '*');
                        setTimeout(() => window.close(), 300); };</script>)html"));
    open("/");

    site.click("#signin");
    PopupWindow* found = waitForTopLevel<PopupWindow>();
    ASSERT_NE(found, nullptr);
    // The pop-up deletes itself when it closes, so a QPointer is kept, which becomes null instead
    // of dangling.
    QPointer<PopupWindow> popup = found;
    // The pop-up shares the main view's profile, and so its cookies and storage.
    EXPECT_EQ(popup->page()->profile(), site.webView()->profile());
    EXPECT_TRUE(waitUntil([&] { return popup && popup->windowTitle() == "Sign in to Shop"; }));
    // postMessage from the pop-up reaches the opener's message listener, which puts the token into
    // the opener's title.
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "signed in: token-42"; }));
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); })); // window.close() closed and freed it
    EXPECT_TRUE(site.launched.isEmpty());

    // A link to a new tab still goes to the browser, and opens no window of the program.
    site.click("#blank");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 1; }));
    EXPECT_EQ(site.launched.front(), server.url("/elsewhere").toString());
    EXPECT_TRUE(visibleTopLevels<PopupWindow>().isEmpty());
}

// --- find in page --------------------------------------------------------------------------------

TEST_F(PageTools, FindInPageStepsThroughTheMatchesAndEscapeClearsTheHighlight) {
    server.route("/", htmlPage(R"html(<title>Fruit</title>
<style>p { font-size: 28px; color: black; background: white; }</style>
<p>apple pear</p><p>plum apple</p><p>fig apple</p>)html"));
    open("/");

    // Ctrl+F on the render widget opens the find bar and moves focus to its field.
    QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = site.webView()->findChild<FindBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->field()->hasFocus(); }));
    EXPECT_EQ(bar->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(bar->field()->placeholderText().isEmpty());

    // Waits longer than the default timeout, since the counter changes only when the engine
    // reports results.
    auto counterIs = [&](const char* text) {
        return waitUntil([&] { return bar->counter()->text() == text; }, 10000);
    };
    // The counter shows active match/total matches. The field is cleared before each term, so the
    // counter reflects only the new one; "cherry" gives 0/0.
    QTest::keyClicks(bar->field(), "pear");
    ASSERT_TRUE(counterIs("1/1"));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), "cherry");
    ASSERT_TRUE(counterIs("0/0"));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), "apple");
    ASSERT_TRUE(counterIs("1/3"));
    // Return moves forward and wraps from 3/3 to 1/3; Shift with Return, or with the keypad Enter,
    // moves back.
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("2/3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("3/3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("1/3")); // round again
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(counterIs("3/3"));
    QTest::keyClick(bar->field(), Qt::Key_Enter, Qt::ShiftModifier);
    ASSERT_TRUE(counterIs("2/3"));
    ASSERT_TRUE(waitUntil([&] { return highlightedPixels(site.webView()->view()) > 0; }));

    // Escape hides the bar and clears the highlight, so no highlight colour remains in the view.
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return highlightedPixels(site.webView()->view()) == 0; }));

    // Opened again, the bar holds the last text, selected, ready to be replaced.
    QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->field()->selectedText(), "apple");
}

// --- printing ------------------------------------------------------------------------------------

TEST_F(PageTools, WindowPrintOpensThePrintDialogAndPrintingToAPdfFileWorks) {
    server.route("/", htmlPage(R"html(<title>Invoice</title>
<style>button { width: 200px; height: 40px; } @media print { button { display: none; } }</style>
<button id="print" onclick="window.print(); document.title = 'print returned'">print</button>
<h1>Invoice 1001</h1>
<svg width="400" height="300"><rect width="400" height="300" fill="#ff0000"/></svg>)html"));
    open("/");
    PagePrinter* printer = site.page()->findChild<PagePrinter*>();
    ASSERT_NE(printer, nullptr);

    // Ctrl+P opens it as window.print() does; closing it prints nothing.
    QTest::keyClick(renderWidget(), Qt::Key_P, Qt::ControlModifier);
    QPrintPreviewDialog* dialog = waitForTopLevel<QPrintPreviewDialog>();
    ASSERT_NE(dialog, nullptr);
    QPointer<QPrintPreviewDialog> first = dialog;
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    site.click("#print");
    dialog = waitForTopLevel<QPrintPreviewDialog>();
    ASSERT_NE(dialog, nullptr);
    // The title is already set while the dialog is open, so window.print() returned without
    // waiting.
    EXPECT_EQ(site.page()->title(), "print returned"); // the page does not wait for the dialog
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    // The print stylesheet hides the button, so the preview holds one page.
    EXPECT_TRUE(waitUntil([&] { return preview->pageCount() == 1; }));

    // The dialog's own Print button, with the printer set to a PDF file: it asks for the file name.
    QTemporaryDir out;
    const QString pdfPath = out.filePath("invoice.pdf");
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(pdfPath);
    QAction* print = nullptr;
    // The preview dialog's action labelled "Print" is looked up by its text; the last match is
    // kept.
    for (QAction* a : dialog->findChildren<QAction*>())
        if (a->text() == "Print")
            print = a;
    ASSERT_NE(print, nullptr);
    bool finished = false, success = false;
    QObject::connect(printer, &PagePrinter::printFinished, [&](bool ok) {
        finished = true;
        success = ok;
    });
    // This timer keeps accepting whichever dialog the print step asks with, a file dialog or a
    // print dialog, so printing can go on to printFinished.
    QTimer acceptFileDialog;
    QObject::connect(&acceptFileDialog, &QTimer::timeout, [&] {
        for (QFileDialog* files : visibleTopLevels<QFileDialog>()) {
            files->selectFile(pdfPath);
            static_cast<QDialog*>(files)->accept();
        }
        // Where printers are set up, the print dialog comes instead, set to the PDF file.
        for (QPrintDialog* choose : visibleTopLevels<QPrintDialog>())
            static_cast<QDialog*>(choose)->accept();
    });
    acceptFileDialog.start(100);
    print->trigger();
    // printFinished gives the outcome; a generous timeout allows for the engine rendering the PDF.
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    EXPECT_TRUE(success);

    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 10000);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(pdfPath), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 1);
    // Rendering at half the page's point size in each direction keeps the scan small. The red SVG
    // rectangle must then cover more than 1% of the pixels.
    const QImage page = printed.render(0, (printed.pagePointSize(0) / 2).toSize());
    EXPECT_GT(redPixels(page), page.width() * page.height() / 100); // the red block is there
}

// The print module is loaded only when a document is opened, from the program folder; the pages
// come out as the PDF file has them.
TEST(PrintModule, OpensAPdfFilesPagesAndNothingElse) {
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath("two.pdf");
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        // Red covers half the width and half the height of the paint rect: a quarter of the
        // printable area of the A4 page.
        painter.fillRect(QRect(QPoint(0, 0),
                               writer.pageLayout().paintRectPixels(writer.resolution()).size() / 2),
                         Qt::red);
        // The second page is A5, which has no red, only text.
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.newPage();
        painter.drawText(100, 100, "second");
    }
    const QString notPdf = folder.filePath("page.html");
    QFile html(notPdf);
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html>not a PDF</html>");
    html.close();

    // The module file is found next to the program in the build's app folder.
    PdfPagesModule module(PdfPagesModule::fileFor(TESSARINE_APP_DIR "/Tessarine.exe"));
    std::shared_ptr<PdfPages> pages = module.open(pdfPath);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pageCount(), 2);
    // A4 is 595×842 points and A5 is 420 points wide. Both pages keep their own size.
    EXPECT_NEAR(pages->pagePointSize(0).width(), 595, 1);
    EXPECT_NEAR(pages->pagePointSize(0).height(), 842, 1);
    EXPECT_NEAR(pages->pagePointSize(1).width(), 420, 1);
    const QImage first = pages->render(0, QSize(298, 421));
    EXPECT_EQ(first.size(), QSize(298, 421));
    // A quarter of the page area is red less the margins, so more than an eighth of the 298×421
    // render must be red. The A5 page must have none.
    EXPECT_GT(redPixels(first), first.width() * first.height() / 8);
    EXPECT_EQ(redPixels(pages->render(1, QSize(210, 298))), 0);

    // Neither a file that is not a PDF nor a missing file gives pages.
    EXPECT_EQ(module.open(notPdf), nullptr);
    EXPECT_EQ(module.open(folder.filePath("missing.pdf")), nullptr);
    EXPECT_NE(module.open(pdfPath), nullptr); // a failed file does not spoil the module

    // A program folder without the module: no pages, however often asked, and no crash.
    PdfPagesModule absent(PdfPagesModule::fileFor(folder.filePath("Shop.exe").toStdString()));
    EXPECT_EQ(absent.open(pdfPath), nullptr);
    EXPECT_EQ(absent.open(pdfPath), nullptr);
}

// --- script dialogs ------------------------------------------------------------------------------

TEST_F(PageTools, AnAlertLoopCanBeStoppedFromItsSecondDialog) {
    // One click raises 100 alerts and then a confirm; the title shows the confirm's answer, and
    // "free" means it returned false.
    server.route("/", htmlPage(R"html(<title>Nag</title>
<style>button { display: block; width: 300px; height: 40px; }</style>
<button id="nag" onclick="for (let i = 1; i <= 100; ++i) alert('again ' + i);
                          document.title = confirm('still there?') ? 'confirmed' : 'free'">nag</button>)html"));
    open("/");

    // Records, for each dialog: its text, its window title, whether the stop box was offered,
    // whether the view was enabled while it was up, and its direction.
    struct Seen {
        QString text, title;
        bool stopOffered = false;
        bool pageEnabled = true;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    std::vector<Seen> seen;
    auto look = [&](QDialog* dialog) {
        seen.push_back({dialog->findChild<QLabel*>()->text(), dialog->windowTitle(),
                        dialog->findChild<QCheckBox*>("stopDialogs") != nullptr,
                        site.webView()->view()->isEnabled(), dialog->layoutDirection()});
    };
    // Ticks the stop box, then presses the button found by its label; the rest of the loop's
    // dialogs must then return at once.
    auto stop = [&](QDialog* dialog) {
        look(dialog);
        auto* box = dialog->findChild<QCheckBox*>("stopDialogs");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), ScriptDialogs::stopText());
        box->setChecked(true);
        buttonWithText(dialog, "حسنًا")->click();
    };
    DialogScript dialogs("scriptDialog");
    dialogs
        .then([&](QDialog* dialog) {
            look(dialog);
            buttonWithText(dialog, "حسنًا")->click();
        })
        .then(stop);
    site.click("#nag");
    // The other 98 alerts and the confirm are answered at once, as cancelled.
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "free"; }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "again 1");
    EXPECT_TRUE(seen[0].title.contains("127.0.0.1")) << seen[0].title.toStdString();
    EXPECT_EQ(seen[0].direction, Qt::RightToLeft);
    EXPECT_FALSE(seen[0].stopOffered); // nothing to stop yet
    EXPECT_FALSE(seen[0].pageEnabled);
    EXPECT_EQ(seen[1].text, "again 2");
    EXPECT_TRUE(seen[1].stopOffered);
    // Once the dialog is gone, the view is enabled again.
    EXPECT_TRUE(site.webView()->view()->isEnabled());
    EXPECT_EQ(dialogs.unexpected(), 0);

    // A new document shows its dialogs again.
    site.page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Nag"; }));
    // Two more steps are added to the same script; with two already answered, these handle dialogs
    // three and four. The first is rejected instead of confirmed.
    dialogs
        .then([&](QDialog* dialog) {
            look(dialog);
            dialog->reject();
        })
        .then(stop);
    site.click("#nag");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "free"; }));
    ASSERT_EQ(seen.size(), 4u);
    // The first dialog of the new document again offers no stop box.
    EXPECT_FALSE(seen[2].stopOffered);
    EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST_F(PageTools, ConfirmAndPromptGiveTheUsersAnswerToThePage) {
    server.route("/", htmlPage(R"html(<title>Ask</title>
<style>button { display: block; width: 300px; height: 40px; }</style>
<button id="ask" onclick="const name = prompt('name?', 'guest');
                          document.title = (confirm('sure?') ? 'yes ' : 'no ') + name">ask</button>)html"));
    open("/");
    QString offered;
    DialogScript dialogs("scriptDialog");
    dialogs
        .then([&](QDialog* dialog) {
            // The prompt's default text must appear in the field; it is replaced with the typed
            // name before the button is pressed.
            auto* field = dialog->findChild<QLineEdit*>("promptText");
            ASSERT_NE(field, nullptr);
            offered = field->text();
            field->clear();
            QTest::keyClicks(field, "Huda");
            buttonWithText(dialog, "حسنًا")->click();
        })
        .then([&](QDialog* dialog) { buttonWithText(dialog, "إلغاء")->click(); });
    site.click("#ask");
    // The prompt returns the typed name, and the confirm cancelled with the other button returns
    // false, giving "no Huda".
    EXPECT_TRUE(waitUntil([&] { return site.page()->title() == "no Huda"; }));
    EXPECT_EQ(offered, "guest");
}

} // namespace
