// The start-up trace of the built program started as a site app: with TESSARINE_STARTUP_TRACE=1
// it prints each step of its start in order, from main to the page's request, the engine's
// set-up among them; without it nothing of the kind is printed.
#include "e2e/support/program_under_test.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

using StartUpTrace = ProgramOnDisplay;

// The trace's lines of `errors`, as (milliseconds, step).
QList<std::pair<double, QString>> traceLines(const QString& errors) {
    static const QRegularExpression line(QStringLiteral("^startup +([0-9.]+) ms  (.+)$"),
                                         QRegularExpression::MultilineOption);
    QList<std::pair<double, QString>> found;
    for (auto match = line.globalMatch(errors); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        found.append({m.captured(1).toDouble(), m.captured(2)});
    }
    return found;
}

TEST_F(StartUpTrace, NamesEachStepInOrderWhenAskedAndNothingOtherwise) {
    for (const bool traced : {true, false}) {
        SCOPED_TRACE(traced ? "traced" : "not traced");
        const QString folder = m_root.filePath(traced ? "traced" : "quiet");
        const QString exe = copyProgramFolder(folder, "Shop.exe");
        const QString path = traced ? "/traced" : "/quiet";
        writeFile(folder + "/app_config.txt", m_server.url(path).toUtf8());
        QProcessEnvironment environment;
        environment.insert("TESSARINE_STARTUP_TRACE", traced ? "1" : "");
        auto program = startProgram(exe, m_home, m_root.path(), {}, environment);
        ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET " + path); },
                                    windowTimeoutMs));
        QString errors;
        (void)QTest::qWaitFor(
            [&] {
                errors += QString::fromUtf8(program->process->readAllStandardError());
                return errors.contains("window shown");
            },
            traced ? windowTimeoutMs : 1000);
        const auto lines = traceLines(errors);
        if (!traced) {
            EXPECT_TRUE(lines.isEmpty()) << errors.toStdString();
            continue;
        }
        QStringList steps;
        for (const auto& [at, step] : lines)
            // The drawing check names its choice, which is the display's to make.
            steps << (step.startsWith("drawing check: ") ? QStringLiteral("drawing check") : step);
        const QStringList expected{"main",
                                   "hand-over asked",
                                   "profile lock",
                                   "toolkit",
                                   "site page module loaded",
                                   "dictionaries",
                                   "drawing check",
                                   "dark preference",
                                   "profile and its settings",
                                   "page set-up",
                                   "page",
                                   "page requested"};
        // The window may come up before or after the page is requested.
        steps.removeAll("window shown");
        EXPECT_EQ(steps, expected) << errors.toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_LE(lines[i - 1].first, lines[i].first) << lines[i].second.toStdString();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_GT(lines.front().first, 0.0);
        EXPECT_LT(lines.back().first, 60000.0) << "counted from the process's start";
    }
}

} // namespace
