/*
 * Finds the program's visible top-level dialogs and answers them. answer() clicks a button chosen
 * by its text. DialogScript polls every 50 ms, handing each newly seen dialog of its object name
 * to the next step in order. Dialogs that appear after the steps run out are rejected and counted.
 */
#include "site/support/top_levels.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

QAbstractButton* buttonWithText(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QMessageBox* visibleQuestion() {
    const QList<QMessageBox*> boxes = visibleTopLevels<QMessageBox>();
    return boxes.isEmpty() ? nullptr : boxes.front();
}

void answer(QMessageBox* box, const QString& buttonText) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == buttonText) {
            b->click();
            return;
        }
    // FAIL returns from this function only; the caller carries on.
    FAIL() << "no button " << buttonText.toStdString();
}

DialogScript::DialogScript(const QString& objectName)
    : m_objectName(objectName) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    m_timer.start(50);
}

DialogScript& DialogScript::then(std::function<void(QDialog*)> step) {
    m_steps.push_back(std::move(step));
    return *this;
}

int DialogScript::answered() const {
    return m_answered;
}

int DialogScript::unexpected() const {
    return m_unexpected;
}

void DialogScript::check() {
    // A step that runs a nested event loop lets the timer fire again. m_busy keeps that inner
    // check from answering anything.
    if (m_busy)
        return;
    for (QDialog* dialog : visibleTopLevels<QDialog>(m_objectName)) {
        // m_last is a QPointer, so a dialog that stays visible is answered only once, and the
        // pointer becomes null when that dialog is deleted.
        if (dialog == m_last)
            continue;
        m_last = dialog;
        if (m_answered == int(m_steps.size())) {
            ++m_unexpected; // turned down, so that the test goes on to report it
            dialog->reject();
            continue;
        }
        m_busy = true;
        m_steps[m_answered++](dialog);
        m_busy = false;
    }
}

void SchemeWatcher::open(const QUrl& url) {
    opened.append(url);
}
