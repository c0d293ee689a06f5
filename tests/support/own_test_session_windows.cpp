#include "support/own_test_session.h"

// Windows gives each test its own windows on the one desktop; no session of its own is made.
std::unique_ptr<OwnTestSession> OwnTestSession::startIfAsked() {
    return nullptr;
}

OwnTestSession::~OwnTestSession() = default;
