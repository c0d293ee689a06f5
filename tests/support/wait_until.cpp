/*
 * Forwards to QTest::qWaitFor, which processes events between checks of the condition.
 */
#include "support/wait_until.h"

#include <QTest>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}
