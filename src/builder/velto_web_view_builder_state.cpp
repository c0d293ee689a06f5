#include "builder/velto_web_view_builder_state.h"

#include "core/paths.h"
#include "builder/about_panel.h"
#include "builder/form_colours.h"
#include "builder/widgets/app_bar.h"
#include "builder/widgets/bottom_anchored_log_view.h"
#include "builder/widgets/emoji_text.h"
#include "builder/widgets/filled_button.h"
#include "builder/widgets/fitting_scroll_area.h"
#include "builder/widgets/icon_button.h"
#include "builder/widgets/ink_tile.h"
#include "builder/widgets/name_filter_validator.h"
#include "builder/widgets/outlined_text_field.h"
#include "builder/widgets/preview_image.h"
#include "builder/widgets/progress_spinner.h"
#include "builder/widgets/rounded_box.h"
#include "builder/widgets/rounded_image_box.h"
#include "builder/widgets/wrapped_label.h"
#include "toolkit/async.h"
#include "toolkit/icon_font.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

const QColor kPrefixBlue = argb(0xFF008CFF);
const QColor kInstallBlue = argb(0xFF1565C0);
const QColor kNameNoteRed = argb(0xFFFF5252);
const QColor kIconNoteOrange = argb(0xFFFF9800);
const QColor kPreviewOutline = argb(0xFF90CAF9);
const QColor kPlaceholderGrey = argb(0xFF9E9E9E);

const char* const kIconExtension = "ico";

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int pixelSize, bool bold,
                  const char* objectName) {
    auto* label = new WrappedLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    // Against the form's start edge whatever the script: a plain-text label takes "leading" from
    // its text's own direction, which would put a Latin file name at the far end of the tile.
    label->setAlignment(QStyle::visualAlignment(parent->layoutDirection(), Qt::AlignLeading) |
                        Qt::AlignVCenter);
    // Its own text colour, even inside the icon tile (a button would lend it the button's).
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// A note that starts with an emoji, which is drawn in colour.
QLabel* makeNote(QWidget* parent, const QString& text, const QColor& colour,
                 const char* objectName) {
    QLabel* note = makeLabel(parent, QString(), 10, true, objectName);
    note->setTextFormat(Qt::RichText);
    note->setText(emoji_text::toRichText(text));
    note->setAccessibleName(text);
    setTextColor(note, colour);
    return note;
}

} // namespace

VeltoWebViewBuilderState::VeltoWebViewBuilderState(BuilderServices services)
    : m_services(std::move(services))
    , m_installer(
          m_record, [this](const std::function<void()>& change) { setState(change); }, m_services)
    , m_appearance(
          m_record, [this](const std::function<void()>& change) { setState(change); },
          m_services.preferencesFile)
    , m_iconDialog(&VeltoWebViewBuilderState::openIconFileDialog) {}

VeltoWebViewBuilderState::~VeltoWebViewBuilderState() = default;

void VeltoWebViewBuilderState::initState() {
    // Not awaited: the first frame is drawn light, the stored appearance follows when read.
    startDetached(m_appearance._loadSettings(), "load settings");
}

void VeltoWebViewBuilderState::build() {
    if (!m_page)
        createWidgets();
    applyRecord();
}

QCoro::Task<> VeltoWebViewBuilderState::_pick() {
    const std::weak_ptr<int> alive = m_alive;
    const IconDialog dialog = m_iconDialog;
    const std::optional<QString> chosen = co_await dialog();
    if (!chosen || alive.expired())
        co_return;
    const QString path = *chosen;
    setState([this, path] { m_record.iconPath = path; });
}

QCoro::Task<> VeltoWebViewBuilderState::loadPreview(QString path) {
    const std::weak_ptr<int> alive = m_alive;
    const auto read = onWorker([path] { return readPreviewImage(path); });
    co_await read;
    if (alive.expired() || path != m_previewPath)
        co_return;
    m_iconPreview->setImage(read.result());
}

BuilderRecord& VeltoWebViewBuilderState::record() {
    return m_record;
}

Installer& VeltoWebViewBuilderState::installer() {
    return m_installer;
}

AppearancePreference& VeltoWebViewBuilderState::appearance() {
    return m_appearance;
}

void VeltoWebViewBuilderState::setIconDialog(IconDialog dialog) {
    m_iconDialog = std::move(dialog);
}

QCoro::Task<std::optional<QString>> VeltoWebViewBuilderState::openIconFileDialog() {
    // No owner window and shown non-modal, so the form stays usable while it is open; title and
    // start folder are left to the system.
    auto* dialog = new QFileDialog(nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("Files (*.%1)").arg(QLatin1String(kIconExtension)));
    dialog->show();
    // Awaiting finished (not destroyed) and freeing the dialog afterwards: a dialog deleted
    // before its signal arrives would leave this routine waiting forever.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

void VeltoWebViewBuilderState::createWidgets() {
    QWidget* root = this->root();
    preparePage(root);

    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createBar(root));

    // The body fills the window under the bar, its log panel taking what the items above leave;
    // only a window too short for the whole form scrolls it, so every item stays reachable.
    auto* scroller = new FittingScrollArea(root);
    scroller->setObjectName(QStringLiteral("bodyScroller"));
    auto* body = new QWidget(scroller);
    body->setObjectName(QStringLiteral("body"));
    auto* items = new QVBoxLayout(body);
    items->setContentsMargins(20, 20, 20, 20);
    items->setSpacing(0);
    column->addWidget(scroller, 1);
    // Given to the scroller while still empty: taking a content measures it, all its text laid out.
    scroller->setContent(body);

    // The column from top to bottom; the log panel takes the height the others leave.
    addNameSection(body, items);
    items->addSpacing(20);
    addAddressField(body, items);
    items->addSpacing(20);
    addIconTile(body, items);
    items->addSpacing(30);
    addInstallButton(body, items);
    items->addSpacing(25);
    addLog(body, items);

    // Keyboard order: name, address, icon tile, install, the log, then the bar's toggle and dots,
    // and round again to the name.
    // The fields go in whole, each with its line edit: a field left behind elsewhere in the
    // order would stand in for its line edit there and be reached out of turn.
    QWidget::setTabOrder(m_nameField, m_urlField);
    QWidget::setTabOrder(m_urlField, m_iconTile);
    QWidget::setTabOrder(m_iconTile, m_installButton);
    QWidget::setTabOrder(m_installButton, m_logView);
    QWidget::setTabOrder(m_logView, m_themeToggle);
    QWidget::setTabOrder(m_themeToggle, m_aboutButton);

    // The name field, the first thing to fill in, has the keyboard at open. The window may be made
    // and activated after this, so the field asks again once the event loop runs.
    m_nameField->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, m_nameField,
                       [field = m_nameField] { field->setFocus(Qt::OtherFocusReason); });
}

void VeltoWebViewBuilderState::preparePage(QWidget* root) {
    root->setLayoutDirection(Qt::RightToLeft);
    root->setAutoFillBackground(true);
    // A click on the page takes the focus back from a field.
    root->setFocusPolicy(Qt::ClickFocus);
    m_page = root;
}

AppBar* VeltoWebViewBuilderState::createBar(QWidget* root) {
    // The toggle leads (at the right), the dots trail (at the left).
    m_bar = new AppBar(root);
    m_bar->setObjectName(QStringLiteral("appBar"));
    m_bar->setTitle(QStringLiteral("Veltorum | Tessarine"));

    m_themeToggle = new IconButton(m_bar);
    m_themeToggle->setObjectName(QStringLiteral("themeToggle"));
    m_themeToggle->setTip(QStringLiteral("تبديل المظهر"));
    m_bar->setLeading(m_themeToggle);
    QObject::connect(m_themeToggle, &QAbstractButton::clicked, m_themeToggle,
                     [this] { startDetached(m_appearance._toggleTheme(), "toggle theme"); });

    m_aboutButton = new IconButton(m_bar);
    m_aboutButton->setObjectName(QStringLiteral("aboutButton"));
    m_aboutButton->setTip(QStringLiteral("حول البرنامج"));
    m_aboutButton->setIcon(iconIcon(MaterialIcon::MoreVert, 24, Qt::white));
    m_bar->addTrailing(m_aboutButton);
    QObject::connect(m_aboutButton, &QAbstractButton::clicked, m_aboutButton, [this] {
        // Opened from the keyboard, the panel shows where its focus is; opened by a click, not.
        const Qt::FocusReason reason =
            m_aboutButton->showsFocusRing() ? Qt::TabFocusReason : Qt::MouseFocusReason;
        showAboutPopup(m_aboutButton, m_record.isDark, reason, [this] {
            startDetached(visitMakerSite(m_services.openUrl,
                                         [this](const QString& m) { m_installer._updateLog(m); }),
                          "visit site");
        });
    });
    return m_bar;
}

void VeltoWebViewBuilderState::addNameSection(QWidget* body, QVBoxLayout* items) {
    m_sectionTitle =
        makeLabel(body, QStringLiteral("إعدادات التطبيق الأساسية"), 16, true, "sectionTitle");
    items->addWidget(m_sectionTitle);
    items->addSpacing(20);

    m_nameFilter = std::make_unique<NameFilterValidator>(QStringLiteral("[a-zA-Z0-9]"));
    m_nameField = new OutlinedTextField(body);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setLabelText(QStringLiteral("اسم التطبيق (English Only)"));
    m_nameField->setPrefixIcon(MaterialIcon::Abc, kPrefixBlue);
    m_nameField->setCornerRadius(10);
    m_nameField->setValidator(m_nameFilter.get());
    m_nameField->bind(&m_record.nameController);
    items->addWidget(m_nameField);

    const QString nameNote = QStringLiteral(
        "⚠️ ملحوظة: لا يمكن كتابة الاسم بالعربية، يجب "
        "كتابة "
        "اسم إنجليزي فقط لضمان عمل النظام.");
    m_nameNote = makeNote(body, nameNote, kNameNoteRed, "nameNote");
    items->addWidget(m_nameNote);
}

void VeltoWebViewBuilderState::addAddressField(QWidget* body, QVBoxLayout* items) {
    m_urlField = new OutlinedTextField(body);
    m_urlField->setObjectName(QStringLiteral("urlField"));
    m_urlField->setLabelText(QStringLiteral("رابط الموقع الإلكتروني"));
    m_urlField->setPrefixIcon(MaterialIcon::Language, kPrefixBlue);
    m_urlField->setCornerRadius(10);
    m_urlField->bind(&m_record.urlController);
    items->addWidget(m_urlField);
}

void VeltoWebViewBuilderState::addIconTile(QWidget* body, QVBoxLayout* items) {
    m_iconTile = new InkTile(body);
    m_iconTile->setObjectName(QStringLiteral("iconTile"));
    m_iconTile->setCornerRadius(12);
    auto* tileRow = new QHBoxLayout(m_iconTile);
    tileRow->setContentsMargins(12, 12, 12, 12);
    tileRow->setSpacing(15);

    m_iconPreview = new RoundedImageBox(m_iconTile);
    m_iconPreview->setObjectName(QStringLiteral("iconPreview"));
    m_iconPreview->setFixedSize(50, 50);
    m_iconPreview->setFillColor(Qt::white);
    m_iconPreview->setOutline(kPreviewOutline, 1);
    m_iconPreview->setCornerRadius(8, 7);
    m_iconPreview->setFit(RoundedImageBox::Fit::Cover);
    m_iconPreview->setPlaceholder(
        iconPixmap(MaterialIcon::ImageSearch, 28, kPlaceholderGrey, body->devicePixelRatioF()));
    tileRow->addWidget(m_iconPreview, 0, Qt::AlignVCenter);

    m_iconText = makeLabel(m_iconTile, QString(), 14, true, "iconTileText");
    m_iconText->setAttribute(Qt::WA_TransparentForMouseEvents);
    tileRow->addWidget(m_iconText, 1);

    QObject::connect(m_iconTile, &QAbstractButton::clicked, m_iconTile,
                     [this] { startDetached(_pick(), "pick icon"); });
    items->addWidget(m_iconTile);

    m_iconNote = makeNote(
        body,
        QStringLiteral(
            "⚠️ تنبيه: يجب اختيار ملف بصيغة (ico.) فقط ليعمل "
            "كأيقونة رسمية للبرنامج."),
        kIconNoteOrange, "iconNote");
    items->addWidget(m_iconNote);
}

void VeltoWebViewBuilderState::addInstallButton(QWidget* body, QVBoxLayout* items) {
    m_installButton = new FilledButton(body);
    m_installButton->setObjectName(QStringLiteral("installButton"));
    m_installButton->setFixedHeight(55);
    m_installButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_installButton->setColors(kInstallBlue, Qt::white);
    m_installButton->setCornerRadius(12);
    m_installButton->setIcon(iconIcon(MaterialIcon::Rocket, 24, Qt::white));

    // Stands in for the rocket while an installation runs (applyRecord swaps them).
    m_spinner = new ProgressSpinner(m_installButton);
    m_spinner->setObjectName(QStringLiteral("installSpinner"));
    m_spinner->setColor(Qt::white);
    m_spinner->setStrokeWidth(2);
    m_spinner->setFixedSize(20, 20);
    m_spinner->hide();

    QObject::connect(m_installButton, &QAbstractButton::clicked, m_installButton, [this] {
        if (!m_record.isBuilding)
            startDetached(m_installer._build(), "install");
    });
    items->addWidget(m_installButton);
}

void VeltoWebViewBuilderState::addLog(QWidget* body, QVBoxLayout* items) {
    m_logTitle = makeLabel(body, QStringLiteral("──  سجل العمليات  ──"), 14, true, "logTitle");
    m_logTitle->setAlignment(Qt::AlignCenter);
    items->addWidget(m_logTitle);
    items->addSpacing(10);

    m_logPanel = new RoundedBox(body);
    m_logPanel->setObjectName(QStringLiteral("logPanel"));
    m_logPanel->setCornerRadius(12);
    m_logPanel->setPadding(0);
    m_logView = new BottomAnchoredLogView(m_logPanel);
    m_logView->setObjectName(QStringLiteral("logView"));
    m_logView->setPlaceholderText(QStringLiteral("بانتظار الأوامر..."));
    m_logView->setAccessibleName(QStringLiteral("سجل العمليات"));
    // Reachable from the keyboard, to read and scroll; it holds the focus while an installation
    // runs when the install button had it.
    m_logView->setFocusPolicy(Qt::StrongFocus);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(14);
    m_logView->setTextFont(mono, 1.6);
    QFont placeholderFont = m_logView->font();
    placeholderFont.setPixelSize(14);
    m_logView->setFont(placeholderFont);
    m_logPanel->setChild(m_logView);
    m_logPanel->setMinimumHeight(60);
    // Its height is what the column leaves, never a wish of its own: the form asks for no more
    // height than its other items need, so the body scrolls only in a window shorter than that.
    m_logPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    items->addWidget(m_logPanel, 1);
}

void VeltoWebViewBuilderState::applyRecord() {
    const BuilderRecord& r = m_record;
    const FormColours colours = FormColours::forAppearance(r.isDark);

    QPalette page = m_page->palette();
    page.setColor(QPalette::Window, colours.page);
    m_page->setPalette(page);

    m_bar->setColors(colours.bar, Qt::white);
    m_themeToggle->setIcon(
        iconIcon(r.isDark ? MaterialIcon::LightMode : MaterialIcon::DarkMode, 24, Qt::white));
    m_themeToggle->setOn(r.isDark, r.isDark ? QStringLiteral("المظهر الداكن مفعّل")
                                            : QStringLiteral("المظهر الفاتح مفعّل"));

    setTextColor(m_sectionTitle, colours.sectionTitle);
    m_nameField->setTextColor(colours.typedText);
    m_urlField->setTextColor(colours.typedText);

    m_iconTile->setFillColor(colours.tileFill);
    m_iconTile->setOutlineColor(colours.tileOutline);
    QColor ripple = colours.tileText;
    ripple.setAlphaF(0.12);
    m_iconTile->setRippleColor(ripple);
    m_iconTile->setFocusRingColor(colours.tileText);
    setTextColor(m_iconText, colours.tileText);
    if (r.iconPath.isEmpty()) {
        m_iconPreview->showPlaceholder(true);
        m_iconText->setText(QStringLiteral("اضغط هنا لاختيار الأيقونة"));
    } else {
        // The file is read off the user-interface thread: a FIFO or a slow disk never holds the
        // form. An unreadable file leaves the box empty; its name is shown all the same.
        if (r.iconPath != m_previewPath) {
            m_previewPath = r.iconPath;
            m_iconPreview->setImage({});
            startDetached(loadPreview(r.iconPath), "icon preview");
        }
        m_iconPreview->showPlaceholder(false);
        m_iconText->setText(
            QString::fromStdString(paths::windows::baseName(r.iconPath.toStdString())));
    }
    m_iconTile->setAccessibleName(m_iconText->text());

    if (r.isBuilding) {
        m_installButton->setLabel(QStringLiteral("جاري التثبيت الذكي..."));
        m_installButton->setLeadingWidget(m_spinner);
        // A disabled button gives its focus to the next control in the keyboard order, which
        // would be the appearance toggle; the log, where the installation's lines come, takes it,
        // showing it as the button did: with a ring only when the keyboard pressed the button.
        if (m_installButton->hasFocus())
            m_logView->setFocus(m_installButton->showsFocusRing() ? Qt::OtherFocusReason
                                                                  : Qt::MouseFocusReason);
        m_installButton->setEnabled(false);
    } else {
        m_installButton->setLabel(QStringLiteral("إنشاء وتثبيت التطبيق الآن"));
        m_installButton->setLeadingWidget(nullptr);
        m_installButton->setEnabled(true);
    }

    setTextColor(m_logTitle, colours.logTitle);
    m_logPanel->setFillColor(colours.logFill);
    m_logPanel->setOutline(colours.logOutline, 2);
    m_logView->setTextColor(colours.logText);
    m_logView->setText(r.logText);
}
