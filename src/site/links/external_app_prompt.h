#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QMessageBox;
class QWidget;

// The question before a link is opened with another program of the machine: Arabic, right to
// left, modal to the site's window. Made the first time it is needed, then shown again.
class ExternalAppPrompt final : public QObject {
    Q_OBJECT
public:
    explicit ExternalAppPrompt(QWidget* owner);

    // Completes with true when the user chose to open the link.
    QCoro::Task<bool> ask(QString scheme);

private:
    QWidget* m_owner;
    QPointer<QMessageBox> m_box;
    QAbstractButton* m_open = nullptr;
};
