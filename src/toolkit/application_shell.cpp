#include "toolkit/application_shell.h"

#include "core/error.h"
#include "toolkit/system_language.h"

#include <QApplication>
#include <QLocale>

ApplicationShell::ApplicationShell(QMainWindow& window, std::unique_ptr<Screen> home, Theme theme)
    : m_window(window)
    , m_home(std::move(home))
    , m_theme(std::move(theme)) {}

ApplicationShell::~ApplicationShell() {
    // The screen's widgets go before the rest of its state: a web view's page must be gone before
    // the profile it uses.
    if (m_state) {
        delete m_window.takeCentralWidget();
        m_state.reset();
    }
}

void ApplicationShell::run() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The program's screens set their own direction; Qt's dialogs take the system language's.
    QApplication::setLayoutDirection(systemlanguage::direction());
    applyTheme(m_theme);

    m_state = m_home->createState();
    if (!m_state)
        throw Error("The home screen made no state.");
    m_state->initState();
    m_state->build();
    m_window.setCentralWidget(m_state->root());
}
