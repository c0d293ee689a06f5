#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The screen model: a screen is a configuration object, never changed, whose createState() makes
// its state object. The shell calls initState() once, then build(). build() composes the whole
// screen into root() from the state: the first call creates the widgets, every later call sets
// again every property that depends on the state, and it never changes the state.
class ScreenState {
public:
    ScreenState();
    virtual ~ScreenState();
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    virtual void initState();
    virtual void build() = 0;

    // The change-and-rebuild call: runs the change, then build().
    void setState(const std::function<void()>& change);

    // The widget the screen is composed into; owned by whoever shows it (the shell's window).
    QWidget* root() const;

private:
    QPointer<QWidget> m_root;
};

class Screen {
public:
    virtual ~Screen();
    virtual std::unique_ptr<ScreenState> createState() const = 0;
};
