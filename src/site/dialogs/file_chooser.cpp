/*
 * Opens a non-blocking QFileDialog for each file-field question and answers the FileQuestion from
 * the dialog's finished signal, or with nothing when the dialog is destroyed first or the question
 * is withdrawn. The dialog deletes itself after it finishes. m_open tracks it so the destructor
 * can take it down. m_lastFolder, set from the first chosen path, feeds startFolder() for the next
 * dialog.
 */
#include "site/dialogs/file_chooser.h"

#include "site/dialogs/page_request.h"
#include "toolkit/app_lifetime.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

FileChooser::~FileChooser() {
    delete m_open.data();
}

// A remembered folder that has since been removed or replaced by a file is skipped, so the dialog
// falls back to the home folder.
QString FileChooser::startFolder() const {
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    return QDir::homePath();
}

void FileChooser::choose(QWidget* parent, FileQuestion* asked) {
    // When closeRequested holds for parent, no dialog is made and the question is answered at once
    // with no files.
    if (closeRequested(parent)) {
        asked->reject();
        return;
    }
    QString title = QStringLiteral("اختيار ملف");
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    if (asked->mode() == QWebEnginePage::FileSelectOpenMultiple) {
        title = QStringLiteral("اختيار ملفات");
        fileMode = QFileDialog::ExistingFiles;
    } else if (asked->mode() == QWebEnginePage::FileSelectUploadFolder) {
        title = QStringLiteral("اختيار مجلد");
        fileMode = QFileDialog::Directory;
    }
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title, startFolder());
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    // Over this app's window only: other apps the process holds stay usable meanwhile.
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(asked, &PageRequest::withdrawn, dialog, &QDialog::reject);

    QPointer<FileQuestion> question = asked;
    // The chooser lives as long as its page, which owns the dialog's window's pages.
    QObject::connect(
        dialog, &QDialog::finished, dialog, [this, dialog, question, fileMode](int result) {
            const QStringList files =
                result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
            dialog->deleteLater();
            if (!files.isEmpty()) {
                const QFileInfo first(files.first());
                // For files, the folder holding the first one is kept (/home/u/docs/a.pdf gives
                // /home/u/docs). For a chosen folder, its parent is kept (/home/u/photos gives
                // /home/u).
                m_lastFolder = fileMode == QFileDialog::Directory ? first.absolutePath()
                                                                  : first.absoluteDir().path();
            }
            if (question)
                question->accept(files);
        });
    // After a normal finish this still fires from deleteLater, but the question is already
    // answered and reject() does nothing; it only counts when the dialog is destroyed before
    // finishing.
    QObject::connect(dialog, &QObject::destroyed, [question] {
        if (question)
            question->reject(); // the window went while the dialog was up
    });
    m_open = dialog;
    dialog->open();
}
