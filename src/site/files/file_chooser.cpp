#include "site/files/file_chooser.h"

#include "toolkit/quit_on_close.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

QString FileChooser::startFolder() const {
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    return QDir::homePath();
}

QStringList FileChooser::choose(QWidget* parent, QWebEnginePage::FileSelectionMode mode) {
    QString title = QStringLiteral("اختيار ملف");
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    if (mode == QWebEnginePage::FileSelectOpenMultiple) {
        title = QStringLiteral("اختيار ملفات");
        fileMode = QFileDialog::ExistingFiles;
    } else if (mode == QWebEnginePage::FileSelectUploadFolder) {
        title = QStringLiteral("اختيار مجلد");
        fileMode = QFileDialog::Directory;
    }
    // The engine waits for the answer: the dialog is modal over the page's window.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent ? parent->window() : nullptr, title, startFolder());
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    // Over this app's window only: other apps the process holds stay usable meanwhile.
    dialog->setWindowModality(Qt::WindowModal);
    const bool chosen = [&] {
        const PageDialogLoop running(parent);
        return dialog->exec() == QDialog::Accepted;
    }();
    if (!dialog)
        return {}; // the window went while the dialog was up
    const QStringList files = chosen ? dialog->selectedFiles() : QStringList();
    delete dialog;
    if (!files.isEmpty()) {
        const QFileInfo first(files.first());
        m_lastFolder =
            fileMode == QFileDialog::Directory ? first.absolutePath() : first.absoluteDir().path();
    }
    return files;
}
