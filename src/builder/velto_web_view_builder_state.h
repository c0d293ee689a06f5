#pragma once

#include "builder/appearance_preference.h"
#include "builder/builder_record.h"
#include "builder/builder_services.h"
#include "builder/installer.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppBar;
class BottomAnchoredLogView;
class FilledButton;
class IconButton;
class InkTile;
class NameFilterValidator;
class OutlinedTextField;
class ProgressSpinner;
class QLabel;
class QVBoxLayout;
class QWidget;
class RoundedBox;
class RoundedImageBox;

// The builder screen's state: the one builder record of the run, the installer and the appearance
// preference that work on it, and the right-to-left form composed from it. Private to the builder.
class VeltoWebViewBuilderState final : public ScreenState {
public:
    // Opens a file-open dialog and yields the chosen file's full path, or nothing on cancel.
    using IconDialog = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit VeltoWebViewBuilderState(BuilderServices services);
    ~VeltoWebViewBuilderState() override;

    void initState() override;
    void build() override;

    // Lets the user choose the icon file: a tap on the icon tile starts it, unawaited.
    QCoro::Task<> _pick();

    BuilderRecord& record();
    Installer& installer();
    AppearancePreference& appearance();

    // The dialog _pick opens; the real one (openIconFileDialog) unless replaced.
    void setIconDialog(IconDialog dialog);

    // The real dialog: non-modal, without an owner window, one existing file, filter "Files
    // (*.ico)".
    static QCoro::Task<std::optional<QString>> openIconFileDialog();

private:
    // The first build makes the form, one part at a time; every build then applies the record.
    void createWidgets();
    void preparePage(QWidget* root);
    AppBar* createBar(QWidget* root);
    void addNameSection(QWidget* body, QVBoxLayout* items);
    void addAddressField(QWidget* body, QVBoxLayout* items);
    void addIconTile(QWidget* body, QVBoxLayout* items);
    void addInstallButton(QWidget* body, QVBoxLayout* items);
    void addLog(QWidget* body, QVBoxLayout* items);
    void applyRecord();
    // Reads the chosen icon for the preview on a worker and shows it, unless another was chosen
    // meanwhile.
    QCoro::Task<> loadPreview(QString path);

    BuilderServices m_services;
    BuilderRecord m_record;
    Installer m_installer;
    AppearancePreference m_appearance;
    IconDialog m_iconDialog;
    // Lets a dialog that closes after this state is gone know not to touch it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::unique_ptr<NameFilterValidator> m_nameFilter;
    QWidget* m_page = nullptr;
    AppBar* m_bar = nullptr;
    IconButton* m_themeToggle = nullptr;
    IconButton* m_aboutButton = nullptr;
    QLabel* m_sectionTitle = nullptr;
    OutlinedTextField* m_nameField = nullptr;
    QLabel* m_nameNote = nullptr;
    OutlinedTextField* m_urlField = nullptr;
    InkTile* m_iconTile = nullptr;
    RoundedImageBox* m_iconPreview = nullptr;
    QString m_previewPath; // the icon the preview shows or is reading
    QLabel* m_iconText = nullptr;
    QLabel* m_iconNote = nullptr;
    FilledButton* m_installButton = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    QLabel* m_logTitle = nullptr;
    RoundedBox* m_logPanel = nullptr;
    BottomAnchoredLogView* m_logView = nullptr;
};
