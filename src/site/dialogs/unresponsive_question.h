#pragma once

#include <QPointer>

#include <functional>

class QMessageBox;
class QWidget;

// The question put when a page has not answered for a few seconds while the user acts on it: wait
// for it, or give it up (reload it, or close the window the user asked to close). Not modal: the
// window stays the user's, and the question goes away by itself when the page answers after all.
namespace unresponsivequestion {

enum class GiveUp { Reload, Close };

QString title();
QString text();
QString waitLabel();
QString giveUpLabel(GiveUp giveUp);

// Shows the question over window; onGiveUp runs when the user gives the page up, nothing when
// they wait. The question deletes itself once answered or closed.
QPointer<QMessageBox> ask(QWidget* window, GiveUp giveUp, std::function<void()> onGiveUp);

} // namespace unresponsivequestion
