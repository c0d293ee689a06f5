/*
 * Installs the toolkit's own translations through a detached coroutine and waits for it to finish.
 * Then it checks that a line edit's built-in context menu comes out translated.
 */
#include "toolkit/qt_translation.h"

#include "support/wait_until.h"
#include "toolkit/async.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslation, ATextFieldsOwnMenuIsInArabicOnceTheTranslationIsInPlace) {
    bool done = false;
    // done reaches the coroutine as a parameter, which is kept in the coroutine frame. A lambda
    // capture would instead die with the temporary lambda while the task still runs.
    startDetached(
        [](bool& done) -> QCoro::Task<> {
            co_await installQtTranslation();
            done = true;
        }(done),
        "translation");
    ASSERT_TRUE(waitUntil([&] { return done; }));

    QLineEdit field(QStringLiteral("نص"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    ASSERT_FALSE(texts.isEmpty());
    // Each text is the menu entry followed by its key after a tab.
    EXPECT_EQ(texts.front().section('\t', 0, 0), QStringLiteral("&تراجع"))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("Undo")).isEmpty()) << texts.join(" | ").toStdString();
}

} // namespace
