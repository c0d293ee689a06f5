#pragma once

// A test of several site apps sharing one engine: apps installed in folders of the test's root,
// each showing a page of the recording server at /<name>, whose page tells the server it runs by
// asking for /beat/<name> a few times a second; and the start of a later app, which opens its
// window in the engine host's process and ends at once.

#include "e2e/support/program_under_test.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

class HostedApps : public ProgramOnDisplay {
protected:
    static constexpr int windowTimeoutMs = 30000;

    // The program as the app `name` in <root>/<name>, showing `page`, served at /<name>, or the
    // server's `path` when one is given. Returns the app's executable.
    QString install(const QString& name, const QByteArray& page, const QString& path = {});

    std::unique_ptr<RunningProgram> start(const QString& exe,
                                          const QProcessEnvironment& environment = {});

    // How many times the server was asked for `request` ("GET /beat/Mail"), and whether it is
    // asked `times` more times within `ms`.
    int count(const QString& request) const;
    bool comesAgain(const QString& request, int times, int ms) const;

    // Whether the page of `name` is asking the server: beats go on within a few seconds.
    bool beating(const QString& name) const;
    // Whether the page of `name` has gone: no beat for a second, within ten.
    bool stoppedBeating(const QString& name) const;

    // Starts a later app: its own process ends at once, with status 0, and its window comes up
    // with its page running. Returns the window.
    QString startHosted(const QString& exe, const QString& name,
                        const QProcessEnvironment& environment = {});
};
