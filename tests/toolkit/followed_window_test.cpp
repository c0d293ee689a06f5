// The window a widget is in, followed with an event filter as the widget moves from one window to
// another and as the window goes away.
#include "toolkit/followed_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the user events each object it filters receives.
class EventCounter final : public QObject {
public:
    QList<const QObject*> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::User)
            seen << watched;
        return QObject::eventFilter(watched, event);
    }
};

void poke(QObject* target) {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(target, &event);
}

TEST(FollowedWindow, TheFilterMovesWithTheWidgetToItsWindowAndTheWindowMayGo) {
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    auto* widget = new QWidget(first.get());
    EventCounter counter;
    FollowedWindow followed(widget, &counter);
    followed.follow();
    EXPECT_EQ(followed.window(), first.get());

    widget->setParent(second.get());
    followed.follow();
    EXPECT_EQ(followed.window(), second.get());
    poke(first.get());
    poke(second.get());
    EXPECT_EQ(counter.seen, QList<const QObject*>{second.get()});

    // The widget goes with its window; the window followed is then none.
    second.reset();
    EXPECT_EQ(followed.window(), nullptr);
}

} // namespace
