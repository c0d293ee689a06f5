#pragma once

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

class QWidget;

// The file dialog a page's file field opens (an upload, an attachment): right to left, in the
// user's home folder the first time and in the folder last chosen from after that, never in the
// program's own folder (the engine's default, the current folder of an installed app).
class FileChooser final {
public:
    // Asks with a dialog over `parent`'s window; the files chosen, or nothing when cancelled.
    QStringList choose(QWidget* parent, QWebEnginePage::FileSelectionMode mode);

    // Where the next dialog opens.
    QString startFolder() const;

private:
    QString m_lastFolder;
};
