#pragma once

#include <QWebEnginePage>

#include <functional>

class FileQuestion;
class ScriptQuestion;
class SignInQuestion;

// Qt 6.4's page API wants the answer to a page's question (a script's alert, confirm or prompt,
// the beforeunload question, a sign-in, a file field's chooser) before its call returns. Waiting
// for a person there runs a nested event loop inside one of the engine's own tasks, and the
// engine runs none of its other tasks until that loop ends: every other page of the process,
// every other site app the engine host holds, stops loading, copying, asking and downloading.
//
// The engine itself asks asynchronously: each such question reaches the page's engine side as a
// request object that can be answered at any later time (Qt's Quick API answers it so). This
// hands those requests to the program as PageRequest objects, children of the page, answered
// whenever the person answers. It uses the engine's exported request objects and its page's
// table of functions, which this build of the engine must match exactly: take() checks that
// and answers false when it does not, and the page then keeps asking through its own functions.
namespace answeredlater {

struct Handlers {
    std::function<void(ScriptQuestion*)> script;
    std::function<void(SignInQuestion*)> signIn;
    std::function<void(FileQuestion*)> files;
};

// From now until forget(), the page's questions go to `handlers`, which answer them when they
// like. Every handler must be set.
bool take(QWebEnginePage& page, Handlers handlers);

// The page's questions are no longer taken; those still open are dropped unanswered (the page is
// going). Called by the page's destructor, before the engine's side of the page goes.
void forget(QWebEnginePage& page);

} // namespace answeredlater
