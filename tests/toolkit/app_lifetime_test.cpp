// Closing one app's window in a process that holds several: that app alone is closing, the
// windows opened from it with it, and a close that a guard refused counts for nothing.
#include "toolkit/app_lifetime.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Refuses every close while `refusing` holds, as a page's beforeunload guard does while it asks.
class Refuser final : public QObject {
public:
    bool refusing = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && refusing) {
            event->ignore();
            return true;
        }
        return false;
    }
};

struct App {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* popup = nullptr; // a window of its own, opened from the app's
    int closed = 0;

    App() {
        endOnClose(*window, [this] { ++closed; });
        popup = new QWidget(window.get(), Qt::Window);
    }
};

TEST(AppClosing, ClosingOneAppsWindowEndsThatAppOnlyOnceItsGuardLetsItThrough) {
    App mail, chat;
    Refuser guard;
    mail.window->installEventFilter(&guard); // installed later, so asked first
    mail.window->show();
    chat.window->show();

    mail.window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(mail.closed, 0) << "a refused close ended the app";
    EXPECT_FALSE(closeRequested(mail.popup));

    guard.refusing = false;
    mail.window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mail.closed == 1; }, 1000));
    EXPECT_TRUE(closeRequested(mail.window.get()));
    EXPECT_TRUE(closeRequested(mail.popup)) << "a pop-up's dialog would still be shown";
    EXPECT_FALSE(closeRequested(chat.window.get()));
    EXPECT_FALSE(closeRequested(chat.popup));
    EXPECT_FALSE(closeRequested()) << "one app's close taken for the program's end";

    // Closed again (the window manager insists): the app ends once.
    mail.window->show();
    mail.window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(mail.closed, 1);
    EXPECT_EQ(chat.closed, 0);
}

TEST(AppClosing, AnAppKnowsWhichOfItsDialogLoopsRunAndWhetherItClosesWithoutAsking) {
    App mail, chat;
    {
        const PageDialogLoop outer(mail.popup);
        const PageDialogLoop inner(mail.window.get());
        EXPECT_EQ(PageDialogLoop::runningIn(*mail.window), 2);
        EXPECT_EQ(PageDialogLoop::runningIn(*chat.window), 0);
    }
    EXPECT_EQ(PageDialogLoop::runningIn(*mail.window), 0);

    closeWithoutAsking(*chat.window);
    EXPECT_TRUE(closesWithoutAsking(chat.popup));
    EXPECT_FALSE(closesWithoutAsking(mail.popup));
    QWidget stray; // belongs to no app
    EXPECT_FALSE(closesWithoutAsking(&stray));
    EXPECT_FALSE(closeRequested(&stray));
}

} // namespace
