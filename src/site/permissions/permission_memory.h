#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QWebEnginePage>

#include <map>
#include <optional>
#include <utility>

class QWebEngineProfile;

// The user's answers to permission questions, per origin and feature, kept in one small JSON file
// so that a site is not asked again, also after a restart (the right-click menu forgets the
// answers). Sharing the screen is the exception: a yes is never kept, so the user is asked at
// every request, and a no is kept for this run only, in memory. The file is read and written off
// the user-interface thread, one write after another; a file that cannot be read is reported on
// stderr and ignored (the next answer replaces it).
class PermissionMemory final : public QObject {
    Q_OBJECT
public:
    // An empty file remembers for this run only.
    PermissionMemory(QString file, QObject* parent);
    // Waits for the last write to reach the disk.
    ~PermissionMemory() override;

    // The file beside the profile's own data; empty for a profile that keeps nothing on disk.
    static QString fileFor(const QWebEngineProfile& profile);

    std::optional<bool> answer(const QUrl& origin, QWebEnginePage::Feature feature);
    void remember(const QUrl& origin, QWebEnginePage::Feature feature, bool allowed);
    bool isEmpty();
    void forgetAll();

private:
    using Answers = std::map<std::pair<QString, QString>, bool>; // (origin, feature) -> allowed

    static Answers read(const QString& file);
    static void write(const QString& file, const QByteArray& json);
    Answers& answers();
    void save();

    const QString m_file;
    QThreadPool m_disk; // one thread: writes land in the order they were made
    QFuture<Answers> m_loading;
    std::optional<Answers> m_answers;
    Answers m_thisRun; // the answers never written: a no to sharing the screen
};
