#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

class FileQuestion;
class QWidget;

// The file dialog a page's file field opens (an upload, an attachment): right to left, in the
// user's home folder the first time and in the folder last chosen from after that, never in the
// program's own folder (the engine's default, the current folder of an installed app). The
// dialog is modal over the page's own window only, and nothing waits while it is up.
class FileChooser final {
public:
    FileChooser() = default;
    // A dialog still up goes with the page, answered with nothing.
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // Asks with a dialog over `parent`'s window, and answers the question with the files chosen,
    // or nothing when cancelled.
    void choose(QWidget* parent, FileQuestion* question);

    // Where the next dialog opens.
    QString startFolder() const;

private:
    QString m_lastFolder;
    QPointer<QFileDialog> m_open;
};
