// The builder screen as a person sees it: the real widgets, offscreen, driven with key and mouse
// events, colours sampled from grab().
#include "builder/velto_web_view_builder.h"
#include "builder/velto_web_view_builder_state.h"
#include "builder/widgets/app_bar.h"
#include "builder/widgets/bottom_anchored_log_view.h"
#include "builder/widgets/caret_line_edit.h"
#include "builder/widgets/filled_button.h"
#include "builder/widgets/icon_button.h"
#include "builder/widgets/ink_tile.h"
#include "builder/widgets/outlined_text_field.h"
#include "builder/widgets/progress_spinner.h"
#include "builder/widgets/rounded_box.h"
#include "builder/widgets/rounded_image_box.h"
#include "toolkit/icon_font.h"
#include "toolkit/theme.h"

#include "support/colours.h"
#include "support/wait_until.h"
#include "support/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// What a label shows, whether plain or rich text.
QString shownText(const QLabel* label) {
    // Rich-text labels keep markup in text(), so that text is parsed and flattened before it is
    // compared; plain-text labels are returned unchanged.
    return label->textFormat() == Qt::RichText
               ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
               : label->text();
}

// Every test here calls start(), directly or through showAppearance(), before using any helper.
// That call builds the screen into m_state, and root() dereferences m_state, so each helper
// depends on it. TearDown rejects any file dialog still open and then destroys the state.
class BuilderScreen : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any screen is built. If the icon font fails to load,
    // the suite stops here. The theme applied here becomes QApplication::palette(), which later
    // tests read back as the light theme's colours.
    static void SetUpTestSuite() {
        ASSERT_TRUE(loadIconFont(
            QStringLiteral(TESSARINE_APP_DIR "/data/fonts/MaterialIcons-Regular.ttf")));
        applyTheme(lightThemeFromSeed(QColor(0xFF2196F3)));
    }

    // Makes and shows the screen as start-up does, with `storedDark` in its preference file.
    void start(bool storedDark = false) {
        // The temporary directory belongs to the fixture instance, so each test gets its own
        // preference file and icon files, removed when the fixture is destroyed.
        ASSERT_TRUE(m_dir.isValid());
        const QString prefs = m_dir.filePath(QStringLiteral("preferences.json"));
        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds only the dark flag. It is the stored preference the screen is given at
        // start-up through services.preferencesFile.
        file.write(storedDark ? "{\"tessarine.isDark\": true}" : "{\"tessarine.isDark\": false}");
        file.close();

        // Starts from the real services and replaces two of them. The preference path points into
        // the temporary directory. openUrl becomes a coroutine that reports success at once, so no
        // address is ever opened.
        BuilderServices services = BuilderServices::real();
        services.preferencesFile = prefs.toStdString();
        services.openUrl = [](const QUrl&) -> QCoro::Task<bool> { co_return true; };
        const VeltoWebViewBuilder screen(services);
        // createState hands back the base ScreenState. Ownership moves into m_state through a
        // dynamic_cast, and the assertion below stops the test if the object is not a
        // VeltoWebViewBuilderState.
        std::unique_ptr<ScreenState> made = screen.createState();
        m_state.reset(dynamic_cast<VeltoWebViewBuilderState*>(made.release()));
        ASSERT_TRUE(m_state);
        // initState runs before build(). The helpers use root() and only run after build(), so
        // start() has to finish before any of them is called.
        m_state->initState();
        m_state->build();
        // 720 − 56 = 664 px high. Other tests reuse this expression: the growth check takes 820 −
        // 664 = 156, and the scrolling test returns to 664.
        root()->resize(1280, 720 - 56); // the window's client area under the system title bar
        root()->show();
        // grab() and the focus checks below are made against this shown, exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    }

    // Shows the appearance, whatever the stored preference has to say on its own time.
    void showAppearance(bool dark) {
        // The stored preference is written first. record().isDark is then set directly, so the
        // appearance under test does not hang on when the stored value gets applied. After 100 ms
        // of event processing, the assertion checks that nothing has put the flag back.
        start(dark);
        m_state->setState([&] { m_state->record().isDark = dark; });
        QTest::qWait(100);
        ASSERT_EQ(m_state->record().isDark, dark);
    }

    void TearDown() override {
        // A test that opens the real file dialog can leave it as a top-level window. Each one is
        // rejected here before m_state is destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                dialog->reject();
        // Tests that loop over appearances reset m_state themselves, and reset() on an
        // already-null pointer does nothing. The short wait then lets events and deferred
        // deletions left by the destroyed screen run.
        m_state.reset();
        QTest::qWait(1);
    }

    QWidget* root() const { return m_state->root(); }

    // Searches every descendant of root() by object name. A missing widget fails the test
    // non-fatally with its name, and the caller still receives the null pointer.
    template <class T> T* find(const char* name) const {
        T* found = root()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The grabbed image covers root(), so its pixel coordinates are root() coordinates. This is
    // why colourAt and rectIn map into root().
    QImage shot() const { return root()->grab().toImage(); }

    // The colour seen at a point of a widget.
    QColor colourAt(QWidget* widget, QPoint point) const {
        // Each call grabs a fresh image, so successive calls see changes made between them. Tests
        // that sample many points of one frame take shot() once instead.
        return shot().pixelColor(widget->mapTo(root(), point));
    }

    // The file dialog shown once it is visible; null when none shows up.
    static QFileDialog* waitForFileDialog() {
        // The result of waitUntil is ignored, and a null dialog tells the caller that none
        // appeared. If several dialogs are visible, the last one in the top-level list is
        // returned.
        QFileDialog* dialog = nullptr;
        (void)waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    }

    // Gives a widget's rectangle in root() coordinates, which are the pixel coordinates of shot(),
    // for use with showsColour and pixel loops.
    QRect rectIn(QWidget* widget) const { return geometryIn(widget, root()); }

    // Tests read the screen straight after calling this. They therefore expect the new log text to
    // be shown by the time setState returns.
    void setLog(const QString& text) {
        m_state->setState([&] { m_state->record().logText = text; });
    }

    // Members are destroyed in reverse order of declaration, so m_state goes before m_dir removes
    // the preference file and any icons written into it.
    QTemporaryDir m_dir;
    std::unique_ptr<VeltoWebViewBuilderState> m_state;
};

// Every fixed text on the form is compared literally. The two notes go through shownText because
// either one may be rich text.
TEST_F(BuilderScreen, ShowsEveryTextOfTheForm) {
    start();
    EXPECT_EQ(find<AppBar>("appBar")->titleLabel()->text(), QStringLiteral("Veltorum | Tessarine"));
    EXPECT_EQ(find<QLabel>("sectionTitle")->text(), QStringLiteral("إعدادات التطبيق الأساسية"));
    EXPECT_EQ(find<OutlinedTextField>("nameField")->labelText(),
              QStringLiteral("اسم التطبيق (English Only)"));
    EXPECT_EQ(find<OutlinedTextField>("urlField")->labelText(),
              QStringLiteral("رابط الموقع الإلكتروني"));
    EXPECT_EQ(shownText(find<QLabel>("nameNote")),
              QStringLiteral("⚠️ ملحوظة: لا يمكن كتابة الاسم "
                             "بالعربية، يجب كتابة اسم إنجليزي "
                             "فقط "
                             "لضمان عمل النظام."));
    EXPECT_EQ(shownText(find<QLabel>("iconNote")),
              QStringLiteral("⚠️ تنبيه: يجب اختيار ملف بصيغة "
                             "(ico.) فقط ليعمل كأيقونة رسمية "
                             "للبرنامج."));
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("اضغط هنا لاختيار الأيقونة"));
    EXPECT_EQ(find<FilledButton>("installButton")->text(),
              QStringLiteral("إنشاء وتثبيت التطبيق الآن"));
    EXPECT_EQ(find<QLabel>("logTitle")->text(), QStringLiteral("──  سجل العمليات  ──"));
    EXPECT_EQ(find<IconButton>("themeToggle")->toolTip(), QStringLiteral("تبديل المظهر"));
}

// Checks font sizes, vertical gaps between consecutive items, the fixed install height and preview
// size, and how extra window height is shared out.
TEST_F(BuilderScreen, SizesAndGapsOfTheColumn) {
    start();
    auto* title = find<QLabel>("sectionTitle");
    auto* name = find<OutlinedTextField>("nameField");
    auto* nameNote = find<QLabel>("nameNote");
    auto* url = find<OutlinedTextField>("urlField");
    auto* tile = find<InkTile>("iconTile");
    auto* iconNote = find<QLabel>("iconNote");
    auto* install = find<FilledButton>("installButton");
    auto* logTitle = find<QLabel>("logTitle");
    auto* panel = find<RoundedBox>("logPanel");

    EXPECT_EQ(title->font().pixelSize(), 16);
    EXPECT_TRUE(title->font().bold());
    for (QLabel* note : {nameNote, iconNote}) {
        EXPECT_EQ(note->font().pixelSize(), 10);
        EXPECT_TRUE(note->font().bold());
    }
    EXPECT_TRUE(logTitle->font().bold());

    const auto top = [&](QWidget* w) { return rectIn(w).top(); };
    // QRect::bottom() is top + height − 1, so one is added to give the exclusive edge. A gap is
    // the next item's top minus that edge: a field ending on row 99 (edge 100) with the next top
    // at 120 gives 20.
    const auto bottom = [&](QWidget* w) { return rectIn(w).bottom() + 1; };
    EXPECT_EQ(top(name) - bottom(title), 20);
    // A gap of zero means the note sits directly under its field.
    EXPECT_EQ(top(nameNote), bottom(name));
    EXPECT_EQ(top(url) - bottom(nameNote), 20);
    EXPECT_EQ(top(tile) - bottom(url), 20);
    EXPECT_EQ(top(iconNote), bottom(tile));
    EXPECT_EQ(top(install) - bottom(iconNote), 30);
    EXPECT_EQ(top(logTitle) - bottom(install), 25);
    EXPECT_EQ(top(panel) - bottom(logTitle), 10);

    EXPECT_EQ(install->height(), 55);
    // The install button, the log panel and the name field must all share one width.
    EXPECT_EQ(install->width(), panel->width()); // both full width
    EXPECT_EQ(install->width(), name->width());
    EXPECT_EQ(find<RoundedImageBox>("iconPreview")->size(), QSize(50, 50));

    // The log panel takes what is left: a taller window gives it all the extra height.
    const int before = panel->height();
    // The window grows by 820 − 664 = 156 px, and the panel must take all 156, leaving no space
    // for anything else.
    root()->resize(1280, 820);
    QTest::qWait(20);
    EXPECT_EQ(panel->height() - before, 820 - (720 - 56));
    // Besides measuring the install button's bottom, the lambda puts the window back to 664 px
    // high.
    EXPECT_EQ(bottom(install), [&] {
        root()->resize(1280, 720 - 56);
        QTest::qWait(20);
        return bottom(install);
    }());
}

// The screen's root is laid out right to left while the application as a whole stays left to
// right, so the direction belongs to the screen alone.
TEST_F(BuilderScreen, LaidOutRightToLeft) {
    start();
    EXPECT_EQ(root()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    auto* bar = find<AppBar>("appBar");
    auto* toggle = find<IconButton>("themeToggle");
    auto* about = find<IconButton>("aboutButton");
    // For a bar 1280 px wide, the toggle's left edge must lie beyond 1210, and the about button
    // must end before x = 70.
    EXPECT_GT(toggle->geometry().left(), bar->width() - 70); // at the right of the bar
    EXPECT_LT(about->geometry().right(), 70);                // at the left
    const QRect titleRect = bar->titleLabel()->geometry();
    // The title must be centred in the bar to within 2 px, whatever the widths of the icon buttons
    // on either side.
    EXPECT_NEAR(titleRect.center().x(), bar->width() / 2, 2);

    auto* name = find<OutlinedTextField>("nameField");
    // The prefix icon sits in the rightmost 48 px of the field. The line edit starts after x = 0
    // and ends before the icon.
    EXPECT_GT(name->prefixIconRect().left(), name->width() - 48);
    EXPECT_GT(name->lineEdit()->geometry().left(), 0);
    EXPECT_LT(name->lineEdit()->geometry().right(), name->prefixIconRect().left());

    auto* tile = find<InkTile>("iconTile");
    auto* preview = find<RoundedImageBox>("iconPreview");
    auto* text = find<QLabel>("iconTileText");
    // The preview sits in the tile's rightmost 80 px, and the tile text ends left of it.
    EXPECT_GT(preview->geometry().left(), tile->width() - 80);
    EXPECT_LT(text->geometry().right(), preview->geometry().left());
    // Each item stands against the start edge: the notes' text ends at the right.
    auto* note = find<QLabel>("nameNote");
    // QStyle::visualAlignment turns leading and trailing alignment into left and right for the
    // given direction, so a leading-aligned note under right to left reports AlignRight.
    EXPECT_TRUE(QStyle::visualAlignment(note->layoutDirection(), note->alignment()) &
                Qt::AlignRight);

    // The install button's rocket is before (right of) its label.
    auto* install = find<FilledButton>("installButton");
    // Under right to left, "before" means further right, so the leading widget's left edge is past
    // the label's right edge.
    EXPECT_GT(install->leadingRect().left(), install->labelRect().right());
}

// One expected colour per visible part, as ARGB values. Values whose alpha is below full are
// composed with over() onto what lies beneath them before comparing.
struct AppearanceCase {
    bool dark;
    QRgb page, bar, sectionTitle, typed, tileFill, tileOutline, tileText, logTitle, logFill,
        logOutline, logText;
};

// Combines the fixture with a parameter, so the whole colour test runs once for each
// AppearanceCase value in the instantiation below.
class BuilderScreenColours : public BuilderScreen,
                             public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(BuilderScreenColours, DrawnInTheAppearancesColours) {
    const AppearanceCase c = GetParam();
    showAppearance(c.dark);
    const QImage image = shot();

    auto* body = root()->findChild<QWidget*>(QStringLiteral("body"));
    // The point (5, 5) inside the body is expected to be bare page background.
    EXPECT_TRUE(near(colourAt(body, QPoint(5, 5)), rgb(c.page)));
    auto* bar = find<AppBar>("appBar");
    // The bar is sampled a quarter of its width in, 5 px down, where no button or title is
    // expected.
    EXPECT_TRUE(near(colourAt(bar, QPoint(bar->width() / 4, 5)), rgb(c.bar)));
    // The bar's title and icons are white.
    EXPECT_TRUE(showsColour(image, rectIn(bar->titleLabel()), Qt::white, 20));
    EXPECT_TRUE(showsColour(image, rectIn(find<IconButton>("themeToggle")), Qt::white, 20));
    EXPECT_TRUE(showsColour(image, rectIn(find<IconButton>("aboutButton")), Qt::white, 20));

    EXPECT_TRUE(showsColour(image, rectIn(find<QLabel>("sectionTitle")), rgb(c.sectionTitle), 20));
    EXPECT_TRUE(showsColour(image, rectIn(find<QLabel>("logTitle")), rgb(c.logTitle), 20));
    EXPECT_TRUE(showsColour(image, rectIn(find<QLabel>("nameNote")), rgb(0xFFFF5252), 20));
    EXPECT_TRUE(showsColour(image, rectIn(find<QLabel>("iconNote")), rgb(0xFFFF9800), 20));

    auto* tile = find<InkTile>("iconTile");
    // The tile's fill may be translucent, so it is first laid over the page. Row 0 is the outline
    // over that result. Row 3 is inside the outline, where only fill over page should show, within
    // a tolerance of 2.
    const QColor tileUnder = over(c.tileFill, c.page);
    EXPECT_TRUE(
        near(colourAt(tile, QPoint(tile->width() / 2, 0)), over(c.tileOutline, tileUnder.rgba())));
    EXPECT_TRUE(near(colourAt(tile, QPoint(tile->width() / 2, 3)), over(c.tileFill, c.page), 2));
    EXPECT_TRUE(showsColour(image, rectIn(find<QLabel>("iconTileText")), rgb(c.tileText), 20));
    // The preview box: white inside, light blue outline, grey image-search icon.
    auto* preview = find<RoundedImageBox>("iconPreview");
    // In the 50×50 box, (25, 0) is the middle of the top edge and shows the outline. (4, 25) is
    // just inside the left side and shows white.
    EXPECT_TRUE(near(colourAt(preview, QPoint(25, 0)), rgb(0xFF90CAF9)));
    EXPECT_TRUE(near(colourAt(preview, QPoint(4, 25)), Qt::white));
    // The box is inset by 8 px on each side to keep the outline out of the search for the icon's
    // grey.
    EXPECT_TRUE(showsColour(image, rectIn(preview).adjusted(8, 8, -8, -8), rgb(0xFF9E9E9E), 10));

    auto* panel = find<RoundedBox>("logPanel");
    // Rows 0 and 1 must both show the outline, so the top border is at least 2 px thick. Row
    // height − 2 shows it at the bottom, and row 6 is plain fill.
    for (int y : {0, 1})
        EXPECT_TRUE(
            near(colourAt(panel, QPoint(panel->width() / 2, y)), over(c.logOutline, c.logFill)))
            << "row " << y;
    EXPECT_TRUE(near(colourAt(panel, QPoint(panel->width() / 2, panel->height() - 2)),
                     over(c.logOutline, c.logFill)));
    EXPECT_TRUE(near(colourAt(panel, QPoint(panel->width() / 2, 6)), rgb(c.logFill)));
    // The placeholder in the log text colour at 30 %, then the log itself in full.
    auto* log = find<BottomAnchoredLogView>("logView");
    // Masking with 0x00FFFFFF keeps the RGB of the log colour, and OR-ing 0x4D000000 sets alpha to
    // 77 of 255, about 30 %. That is laid over the log fill. The full colour must then be absent
    // until a log line is set.
    EXPECT_TRUE(showsColour(image, rectIn(log),
                            over((c.logText & 0x00FFFFFF) | 0x4D000000, c.logFill), 12));
    EXPECT_FALSE(showsColour(image, rectIn(log), rgb(c.logText), 12));
    setLog(QStringLiteral("• 🚀 بدء عملية البناء...\n"));
    EXPECT_TRUE(showsColour(shot(), rectIn(log), rgb(c.logText), 12));

    // Typed text by appearance; the labels and outlines keep the light theme's colours. The name
    // field, which has the focus at open, is seen without it.
    auto* name = find<OutlinedTextField>("nameField");
    // Moving the focus to root with a mouse reason takes it off the name field, so the field is
    // drawn in its unfocused look.
    root()->setFocus(Qt::MouseFocusReason);
    // The palette check needs no paint, while the pixel check waits 250 ms after setting text so
    // the field has repainted before the grab.
    EXPECT_EQ(name->lineEdit()->palette().color(QPalette::Text), rgb(c.typed));
    name->lineEdit()->setText(QStringLiteral("WWWWWWWW"));
    QTest::qWait(250);
    EXPECT_TRUE(showsColour(shot(), rectIn(name->lineEdit()), rgb(c.typed), 30));
    const QPalette light = QApplication::palette();
    EXPECT_EQ(name->labelColor(), light.color(QPalette::PlaceholderText));
    EXPECT_EQ(name->outlineColor(), light.color(QPalette::PlaceholderText));
    // Samples the field's bottom row 30 px in from its right edge, which is expected to be the
    // outline over the page, within a tolerance of 40.
    EXPECT_TRUE(near(colourAt(name, QPoint(name->width() - 30, name->height() - 1)),
                     over(light.color(QPalette::PlaceholderText).rgba(), c.page), 40));
    // Keeping only the top 18 rows of the field isolates where the test expects the label's
    // colour, apart from the typed text lower down.
    EXPECT_TRUE(showsColour(shot(), rectIn(name).adjusted(0, 0, 0, -name->height() + 18),
                            light.color(QPalette::PlaceholderText), 30));
    // The prefix icons are blue in both appearances.
    EXPECT_TRUE(showsColour(
        image,
        QRect(name->mapTo(root(), name->prefixIconRect().topLeft()), name->prefixIconRect().size()),
        rgb(0xFF008CFF), 10));
    // The install button is dark blue in both appearances.
    auto* install = find<FilledButton>("installButton");
    // The point (20, 27) is near the left side, at the vertical middle of the 55 px button, clear
    // of its icon and label.
    EXPECT_TRUE(near(colourAt(install, QPoint(20, 27)), rgb(0xFF1565C0)));
}

// The name generator adds Light or Dark to each instance's test name.
INSTANTIATE_TEST_SUITE_P(
    Appearances, BuilderScreenColours,
    ::testing::Values(AppearanceCase{false, 0xFFFFFFFF, 0xFF1565C0, 0xFF607D8B, 0xFF000000,
                                     0x052196F3, 0xFFBBDEFB, 0xFF1565C0, 0xFF616161, 0xFF1E1E1E,
                                     0xDD000000, 0xFF4AF626},
                      AppearanceCase{true, 0xFF121212, 0xFF000000, 0xFF90CAF9, 0xFFFFFFFF,
                                     0x0DFFFFFF, 0x3DFFFFFF, 0xFF90CAF9, 0xFF90CAF9, 0xFF000000,
                                     0xFF2196F3, 0xFF90CAF9}),
    [](const auto& info) { return info.param.dark ? "Dark" : "Light"; });

// The toggle's icon is compared pixel for pixel with glyphs freshly drawn from the icon font at 24
// px in white, first while light, then after switching to dark.
TEST_F(BuilderScreen, ToggleShowsMoonWhileLightAndSunWhileDark) {
    showAppearance(false);
    auto* toggle = find<IconButton>("themeToggle");
    const QImage moon = toggle->icon().pixmap(24).toImage();
    EXPECT_EQ(moon, iconPixmap(MaterialIcon::DarkMode, 24, Qt::white).toImage());
    m_state->setState([&] { m_state->record().isDark = true; });
    EXPECT_EQ(toggle->icon().pixmap(24).toImage(),
              iconPixmap(MaterialIcon::LightMode, 24, Qt::white).toImage());
}

// before and caret give the starting text and cursor. entered is typed or pasted depending on
// paste. after and caretAfter are the expected text and cursor, checked both on the line edit and
// on the model.
struct FilterCase {
    const char* what;
    QString before;
    int caret;
    QString entered;
    bool paste;
    QString after;
    int caretAfter;
};

class NameFieldFilter : public BuilderScreen, public ::testing::WithParamInterface<FilterCase> {};

// Setting the text and cursor directly puts the field in its starting state before the filtered
// input arrives.
TEST_P(NameFieldFilter, KeepsOnlyLatinLettersAndDigits) {
    const FilterCase c = GetParam();
    start();
    auto* field = find<OutlinedTextField>("nameField");
    QLineEdit* edit = field->lineEdit();
    edit->setFocus();
    edit->setText(c.before);
    edit->setCursorPosition(c.caret);
    // A paste goes through the clipboard and Ctrl+V. Typing goes through typeText as key events.
    // Both paths must end in the same filtering.
    if (c.paste) {
        QApplication::clipboard()->setText(c.entered);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeText(edit, c.entered);
    }
    EXPECT_EQ(edit->text(), c.after) << c.what;
    EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << c.what;
    // The model is edited in place, caret included.
    EXPECT_EQ(m_state->record().nameController.text(), c.after) << c.what;
    EXPECT_EQ(m_state->record().nameController.cursorPosition(), c.caretAfter) << c.what;
}

// Worked cases. "My App-1" loses the space and the hyphen, giving MyApp1 with the caret at 6.
// Pasting "-b c_9" at 3 in "AppZ" inserts "bc9", giving Appbc9Z with the caret at 3 + 3 = 6.
// Arabic input changes nothing and leaves the caret where it was. The accented letter and the
// emoji are dropped as well, leaving aZ.
INSTANTIATE_TEST_SUITE_P(
    Edits, NameFieldFilter,
    ::testing::Values(FilterCase{"typing", "", 0, QStringLiteral("My App-1"), false,
                                 QStringLiteral("MyApp1"), 6},
                      FilterCase{"paste", "", 0, QStringLiteral("shop_2024.x"), true,
                                 QStringLiteral("shop2024x"), 9},
                      FilterCase{"arabic typed", QStringLiteral("Shop"), 4, QStringLiteral("متجر"),
                                 false, QStringLiteral("Shop"), 4},
                      FilterCase{"arabic pasted", QStringLiteral("Shop"), 2, QStringLiteral("متجر"),
                                 true, QStringLiteral("Shop"), 2},
                      FilterCase{"paste in the middle", QStringLiteral("AppZ"), 3,
                                 QStringLiteral("-b c_9"), true, QStringLiteral("Appbc9Z"), 6},
                      FilterCase{"emoji and accents", QStringLiteral("a"), 1, QStringLiteral("é🚀Z"),
                                 true, QStringLiteral("aZ"), 2}),
    [](const auto& info) {
        // GoogleTest parameter names may hold only letters, digits and underscores, so spaces
        // become underscores: "paste in the middle" becomes paste_in_the_middle.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// An input-method commit reaches the field without key events. Here "ab ج-1" loses the space, the
// Arabic letter and the hyphen to become ab1. insert() then adds at the caret, which sits at 3
// after the commit, giving ab1xy in both the field and the model.
TEST_F(BuilderScreen, NameFilterAppliesToInputMethodCommitsAndDrops) {
    start();
    QLineEdit* edit = find<OutlinedTextField>("nameField")->lineEdit();
    edit->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ab ج-1"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("ab1"));
    // A drop goes through insert(), the same path as a paste.
    edit->insert(QStringLiteral("x.y"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab1xy"));
    EXPECT_EQ(m_state->record().nameController.text(), QStringLiteral("ab1xy"));
}

// The address field is not filtered: Arabic, underscore, '?' and '=' all reach the model. Binding
// runs both ways, since setting the model updates the field. AlignAbsolute keeps the text to the
// right whatever the layout direction.
TEST_F(BuilderScreen, AddressFieldAcceptsAnyTextAndFollowsItsModel) {
    start();
    QLineEdit* edit = find<OutlinedTextField>("urlField")->lineEdit();
    edit->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("https://متجر.example/a_b?x=1"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_state->record().urlController.text(),
              QStringLiteral("https://متجر.example/a_b?x=1"));
    // Code that changes the model is shown by the field.
    m_state->record().urlController.setText(QStringLiteral("https://shop.example"));
    EXPECT_EQ(edit->text(), QStringLiteral("https://shop.example"));
    EXPECT_EQ(edit->alignment() & (Qt::AlignRight | Qt::AlignAbsolute),
              Qt::AlignRight | Qt::AlignAbsolute);
}

TEST_F(BuilderScreen, LabelFloatsOnFocusOrTextAndReturnsWhenEmpty) {
    start();
    auto* name = find<OutlinedTextField>("nameField");
    auto* url = find<OutlinedTextField>("urlField");
    // The name field has the focus at open; the page takes it, as a click on the page does.
    root()->setFocus(Qt::MouseFocusReason);
    // The label's movement is polled rather than read at once, since it only reaches its resting
    // place some time after the focus changes.
    ASSERT_TRUE(waitUntil([&] { return !name->isLabelFloating(); }));
    const QRectF inside = name->labelRect();
    // A top edge below 16 px means the label rests inside the outline. Below it, a top under 4 px
    // means it has floated above the outline.
    EXPECT_GT(inside.top(), 16); // inside the outline

    name->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return name->labelRect().top() < 4; }));
    EXPECT_TRUE(name->isLabelFloating());
    EXPECT_EQ(name->labelColor(), QApplication::palette().color(QPalette::Highlight));

    url->lineEdit()->setFocus(); // the name field is empty again and unfocused
    // Once the field is empty and unfocused, the label must return to exactly the rectangle it had
    // at rest.
    ASSERT_TRUE(waitUntil([&] { return name->labelRect() == inside; }));
    EXPECT_FALSE(name->isLabelFloating());

    // Text set through the model floats the label at once, with no focus and no waiting.
    m_state->record().nameController.setText(QStringLiteral("Shop"));
    EXPECT_TRUE(name->isLabelFloating());
}

// While busy, the install button changes its text, greys out, gains a white 20×20 spinner with a 2
// px stroke as its leading widget, and is disabled. Meanwhile the fields and the icon tile keep
// working.
TEST_F(BuilderScreen, BusyLookAndWhatStaysUsable) {
    start();
    auto* install = find<FilledButton>("installButton");
    auto* spinner = find<ProgressSpinner>("installSpinner");
    EXPECT_TRUE(install->isEnabled());
    EXPECT_FALSE(spinner->isVisible());

    m_state->setState([&] { m_state->record().isBuilding = true; });
    EXPECT_EQ(install->text(), QStringLiteral("جاري التثبيت الذكي..."));
    EXPECT_FALSE(install->isEnabled());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_EQ(spinner->size(), QSize(20, 20));
    EXPECT_EQ(spinner->strokeWidth(), 2);
    EXPECT_EQ(spinner->color(), QColor(Qt::white));
    EXPECT_EQ(install->leadingWidget(), spinner);
    // On the label's centre line.
    EXPECT_NEAR(spinner->geometry().center().y(), install->labelRect().center().y(), 1);
    // Greyed in the theme's disabled colours, not the dark blue.
    const QPalette light = QApplication::palette();
    // The background is compared with the global palette's disabled Button colour and must lie
    // more than 40 away from the enabled colour sampled at (20, 27).
    EXPECT_EQ(install->shownBackground(), light.color(QPalette::Disabled, QPalette::Button));
    EXPECT_FALSE(near(colourAt(install, QPoint(20, 27)), rgb(0xFF1565C0), 40));
    // Waiting 100 ms lets the spinner paint before the grab is searched for white.
    QTest::qWait(100);
    EXPECT_TRUE(showsColour(shot(), rectIn(spinner), Qt::white, 10));

    // The fields and the icon tile still work.
    QLineEdit* edit = find<OutlinedTextField>("nameField")->lineEdit();
    edit->setFocus();
    typeText(edit, QStringLiteral("Shop"));
    EXPECT_EQ(m_state->record().nameController.text(), QStringLiteral("Shop"));
    int dialogs = 0;
    // The real file dialog is replaced by a coroutine that counts calls and returns a fixed path.
    // A click while busy must still run it exactly once and store the path.
    m_state->setIconDialog([&]() -> QCoro::Task<std::optional<QString>> {
        ++dialogs;
        co_return QStringLiteral("/icons/busy.ico");
    });
    QTest::mouseClick(find<InkTile>("iconTile"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m_state->record().iconPath == "/icons/busy.ico"; }));
    EXPECT_EQ(dialogs, 1);

    m_state->setState([&] { m_state->record().isBuilding = false; });
    EXPECT_TRUE(install->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(install->text(), QStringLiteral("إنشاء وتثبيت التطبيق الآن"));
}

// With the form empty, each press is expected to end at once in a warning line. The log is cleared
// before each key, so the wait sees that key's line and not the one before.
TEST_F(BuilderScreen, EnterPressesInstallAndABusyInstallButtonHandsItsFocusToTheLog) {
    start();
    auto* install = find<FilledButton>("installButton");
    install->setFocus(Qt::TabFocusReason);
    // With nothing filled in, each press ends at once in the warning line.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        setLog(QString());
        QTest::keyClick(install, key, modifiers);
        EXPECT_TRUE(waitUntil([&] { return !m_state->record().logText.isEmpty(); }))
            << "key " << key;
    }

    // Once the state turns busy, focus is expected on the log. A Space sent there must not reach
    // the theme toggle, which is checked by comparing isDark before and after.
    const bool dark = m_state->record().isDark;
    m_state->setState([&] { m_state->record().isBuilding = true; });
    QWidget* const focused = QApplication::focusWidget();
    EXPECT_EQ(focused, find<BottomAnchoredLogView>("logView"));
    QTest::keyClick(focused, Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_EQ(m_state->record().isDark, dark) << "a second Space must not flip the appearance";
}

// The colour contrast of two colours, as WCAG measures it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// For each control in each appearance, the screen is shot before and after Tab-reason focus.
// Pixels whose two colours contrast by at least 3 are counted. The count must reach width +
// height, half the perimeter: a 100×40 control needs 140 such pixels.
TEST_F(BuilderScreen, KeyboardFocusShowsAtLeastThreeToOneAgainstTheUnfocusedLook) {
    for (const bool dark : {false, true}) {
        showAppearance(dark);
        root()->activateWindow();
        for (const char* name :
             {"iconTile", "installButton", "themeToggle", "aboutButton", "logView"}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + name);
            // Giving the focus to root first means each control starts unfocused, so the before
            // shot shows its plain look.
            root()->setFocus();
            QTest::qWait(20);
            const QImage before = shot();
            auto* control = find<QWidget>(name);
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }));
            QTest::qWait(20);
            const QImage after = shot();
            const QRect area = rectIn(control);
            int clear = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0)
                        ++clear;
            // At least a line of such pixels as long as half the control's outline.
            EXPECT_GE(clear, area.width() + area.height()) << clear << " pixels";
        }
        // The screen is destroyed at the end of each appearance, so the next showAppearance builds
        // a new one. start() rewrites the same preference file in m_dir.
        m_state.reset();
    }
}

// After the window is activated, the name field is expected to take keyboard focus without any
// click. Its label is already floating, and keys sent to the focus widget land in the model.
TEST_F(BuilderScreen, TheNameFieldHasTheKeyboardAtOpen) {
    start();
    root()->activateWindow();
    auto* name = find<OutlinedTextField>("nameField");
    ASSERT_TRUE(waitUntil([&] { return name->lineEdit()->hasFocus(); }));
    EXPECT_TRUE(name->isLabelFloating());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Shop"));
    EXPECT_EQ(m_state->record().nameController.text(), QStringLiteral("Shop"));
}

// The install button hands its focus to the log while an installation runs; the log shows it
// with a ring only when the keyboard pressed the button, as the button itself did.
TEST_F(BuilderScreen, TheLogShowsTheHandedFocusWithARingOnlyAfterAKeyboardPress) {
    // Each round builds a fresh screen and destroys it at the end, so the ring state left by the
    // keyboard press cannot carry over into the click.
    for (const bool byKeyboard : {true, false}) {
        SCOPED_TRACE(byKeyboard ? "pressed with Space" : "clicked");
        start();
        root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root()));
        auto* install = find<FilledButton>("installButton");
        auto* log = find<BottomAnchoredLogView>("logView");
        if (byKeyboard) {
            install->setFocus(Qt::TabFocusReason);
            QTest::keyClick(install, Qt::Key_Space);
        } else {
            QTest::mouseClick(install, Qt::LeftButton);
        }
        // With nothing filled in, the press ends at once in the warning line.
        ASSERT_TRUE(waitUntil([&] { return !m_state->record().logText.isEmpty(); }));
        ASSERT_TRUE(install->hasFocus());
        // The install button shows its ring only when pressed by keyboard. The log must then match
        // it once it takes the focus.
        EXPECT_EQ(install->showsFocusRing(), byKeyboard);

        const QImage before = shot();
        // Before and after are grabbed around the switch to busy. Only pixels inside the log's
        // rectangle are counted, so the install button's change of look does not count.
        m_state->setState([&] { m_state->record().isBuilding = true; });
        ASSERT_TRUE(log->hasFocus());
        const QImage after = shot();
        const QRect area = rectIn(log);
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0;
        if (byKeyboard)
            EXPECT_GE(changed, area.width() + area.height()) << "a ring round the log";
        else
            EXPECT_EQ(changed, 0) << "no ring after a click";
        m_state.reset();
    }
}

// At 664 px high the form fits and the log panel stretches. At 400 px the panel drops to its 60 px
// minimum, a scroll bar appears, and the install button falls outside the viewport.
TEST_F(BuilderScreen, TheBodyScrollsOnlyInAWindowShorterThanTheForm) {
    start();
    auto* scroller = find<QScrollArea>("bodyScroller");
    auto* panel = find<RoundedBox>("logPanel");
    root()->resize(1280, 720 - 56);
    QTest::qWait(50);
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_GT(panel->height(), 60) << "the log panel takes the height left";

    root()->resize(1280, 400);
    QTest::qWait(50);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_EQ(panel->height(), 60) << "the log panel gave up its height first";
    auto* install = find<FilledButton>("installButton");
    // The viewport rectangle is taken once in its own coordinates. The button is mapped into the
    // viewport again after the Tab, so the second check sees any scrolling that the focus change
    // caused.
    const QRect seen = scroller->viewport()->rect();
    EXPECT_FALSE(
        seen.contains(QRect(install->mapTo(scroller->viewport(), QPoint()), install->size())));
    // Tab brings what takes the focus into view.
    find<InkTile>("iconTile")->setFocus(Qt::TabFocusReason);
    // From the icon tile, the next Tab stop is the install button, matching the order checked in
    // the tab-order test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), install);
    EXPECT_TRUE(
        seen.contains(QRect(install->mapTo(scroller->viewport(), QPoint()), install->size())));
}

// The typed text follows the appearance; the caret keeps the light theme's primary colour.
TEST_F(BuilderScreen, TheCaretKeepsTheThemesColourInBothAppearances) {
    // The highlight colour is read from the global palette, which SetUpTestSuite set, before any
    // screen is built. In both appearances the caret must show it and not the typed text's black
    // or white.
    const QColor primary = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        showAppearance(dark);
        root()->activateWindow();
        auto* edit = qobject_cast<CaretLineEdit*>(find<OutlinedTextField>("nameField")->lineEdit());
        ASSERT_TRUE(edit);
        edit->setFocus(Qt::TabFocusReason);
        typeText(edit, QStringLiteral("Wm"));
        // The caret is polled because it is not drawn in every frame.
        ASSERT_TRUE(waitUntil([&] { return edit->isCaretShown(); }));
        const QImage image = shot();
        const QRect caret =
            QRect(edit->mapTo(root(), edit->caretRect().topLeft()), edit->caretRect().size());
        EXPECT_TRUE(showsColour(image, caret, primary, 12));
        EXPECT_FALSE(showsColour(image, caret, dark ? QColor(Qt::white) : QColor(Qt::black), 12))
            << "not the typed text's colour";
        m_state.reset();
    }
}

// With an empty log, the placeholder shows and the text rectangle is empty. Three lines at 14 ×
// 1.6 = 22.4 px each make 67.2 px, within 1 px. Their bottom sits 12 px above the viewport's
// bottom.
TEST_F(BuilderScreen, LogPlaceholderThenLinesOnTheBottomEdge) {
    start();
    auto* log = find<BottomAnchoredLogView>("logView");
    EXPECT_EQ(log->placeholderText(), QStringLiteral("بانتظار الأوامر..."));
    EXPECT_TRUE(log->textRect().isEmpty());
    EXPECT_EQ(log->textColor(), rgb(0xFF4AF626));

    setLog(QStringLiteral("• 🚀 بدء عملية البناء...\n• ✅ تم\n• ✨ انتهى\n"));
    EXPECT_EQ(log->text(), m_state->record().logText);
    const QRectF text = log->textRect();
    const qreal lineHeight = 14 * 1.6;
    EXPECT_NEAR(text.height(), 3 * lineHeight, 1.0);
    EXPECT_NEAR(text.bottom(), log->viewport()->height() - 12, 1.0);
    // The lines are centred: ink on both sides of the middle, nothing near the edges.
    const QImage image = shot();
    const QRect area = rectIn(log->viewport());
    const QColor green = rgb(0xFF4AF626);
    // Two 40×70 boxes lie on either side of the horizontal centre along the bottom 70 rows, which
    // holds the 67.2 px of text. Both must contain green.
    EXPECT_TRUE(
        showsColour(image, QRect(area.center().x() - 40, area.bottom() - 70, 40, 70), green, 20));
    EXPECT_TRUE(
        showsColour(image, QRect(area.center().x(), area.bottom() - 70, 40, 70), green, 20));
    // No green may appear in the left 200 columns, nor anywhere above the bottom 80 rows.
    EXPECT_FALSE(showsColour(image, QRect(area.left(), area.top(), 200, area.height()), green, 20));
    EXPECT_FALSE(showsColour(
        image, QRect(area.left(), area.top(), area.width(), area.height() - 80), green, 20));
    EXPECT_EQ(log->textFont().family(), QStringLiteral("monospace"));
    EXPECT_DOUBLE_EQ(log->lineHeight(), lineHeight);
}

// The red cross of the emoji and the green letters are scanned column by column. The cross must
// lie right of the middle of the green run, so under right to left the line starts at the right.
TEST_F(BuilderScreen, LogLinesRunRightToLeftWithTheSymbolAtTheRight) {
    start();
    auto* log = find<BottomAnchoredLogView>("logView");
    setLog(QStringLiteral("• ❌ خطأ: الملف غير موجود\n"));
    const QImage image = shot();
    const QRect area = rectIn(log->viewport());
    // The red cross of the colour emoji font and the green letters of the log, column by column.
    int redLeft = area.right();
    int greenLeft = area.right();
    int greenRight = area.left();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                redLeft = qMin(redLeft, x);
            if (near(c, rgb(0xFF4AF626), 40)) {
                greenLeft = qMin(greenLeft, x);
                greenRight = qMax(greenRight, x);
            }
        }
    ASSERT_LT(greenLeft, greenRight);
    ASSERT_LT(redLeft, area.right()) << "no red cross drawn";
    EXPECT_GT(redLeft, (greenLeft + greenRight) / 2) << "the symbol is not at the line's start";
}

TEST_F(BuilderScreen, LongLogShowsItsLastLineAtTheBottom) {
    start();
    auto* log = find<BottomAnchoredLogView>("logView");
    QString text;
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("• سطر %1\n").arg(i);
    setLog(text);
    EXPECT_TRUE(log->isAtOrigin());
    EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
    const QRectF shown = log->textRect();
    EXPECT_NEAR(shown.bottom(), log->viewport()->height() - 12, 1.0);
    EXPECT_LT(shown.top(), 0); // the first lines are above, reached by scrolling up
}

TEST_F(BuilderScreen, IconTileShowsTheChoiceAndCancelKeepsIt) {
    start();
    const QString icon = m_dir.filePath(QStringLiteral("shop.ico"));
    writeImage(icon, QSize(32, 32), QColor(0xFF, 0x00, 0x00), "ICO");
    // The dialog coroutine captures answer by reference, so resetting it later makes the same
    // function report a cancel.
    std::optional<QString> answer = icon;
    m_state->setIconDialog([&]() -> QCoro::Task<std::optional<QString>> { co_return answer; });

    auto* tile = find<InkTile>("iconTile");
    auto* preview = find<RoundedImageBox>("iconPreview");
    // The click lands in the middle of the tile. Afterwards the path, the shown base name and the
    // tile's accessible name must all follow the choice.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return m_state->record().iconPath == icon; }));
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("shop.ico"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("shop.ico"));
    EXPECT_FALSE(preview->isShowingPlaceholder());
    // The file is read on a worker: the picture comes a moment later.
    ASSERT_TRUE(waitUntil([&] { return !preview->image().isNull(); }));
    // The picture covers the whole inside of the box; the corners outside radius 7 stay white.
    EXPECT_TRUE(near(colourAt(preview, QPoint(1, 25)), rgb(0xFFFF0000), 10));
    // Within the 50×50 box, (1, 25) and (48, 38) are near the sides but clear of the rounded
    // corners, so they must be red. (1, 1) lies in a corner and must not be.
    EXPECT_TRUE(near(colourAt(preview, QPoint(48, 48 - 10)), rgb(0xFFFF0000), 10));
    EXPECT_TRUE(near(colourAt(preview, QPoint(25, 25)), rgb(0xFFFF0000)));
    EXPECT_FALSE(near(colourAt(preview, QPoint(1, 1)), rgb(0xFFFF0000), 60));

    answer.reset(); // cancel
    // Return on the tile opens the dialog again. This time it cancels, and the path, the name and
    // the preview must stay as they were.
    QTest::keyClick(tile, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(m_state->record().iconPath, icon);
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("shop.ico"));
    EXPECT_TRUE(near(colourAt(preview, QPoint(25, 25)), rgb(0xFFFF0000)));
}

// Names in Latin letters, in Arabic script, and starting with a bracket each go through the same
// check. The rightmost dark-blue pixel left of the preview must lie 15 to 19 px from the preview's
// left edge.
TEST_F(BuilderScreen, IconNameStandsBesideThePreviewWhateverItsScript) {
    start();
    auto* tile = find<InkTile>("iconTile");
    auto* preview = find<RoundedImageBox>("iconPreview");
    for (const QString& name :
         {QStringLiteral("shop.ico"), QStringLiteral("متجر.ico"), QStringLiteral("(1) shop.ico")}) {
        const QString icon = m_dir.filePath(name);
        writeImage(icon, QSize(32, 32), QColor(0xFF, 0x00, 0x00), "ICO");
        m_state->setState([&] { m_state->record().iconPath = icon; });
        ASSERT_EQ(find<QLabel>("iconTileText")->text(), name);
        // The rightmost ink of the name in the tile text's dark blue, left of the preview.
        const QImage image = shot();
        const QRect area = rectIn(tile);
        const int previewLeft = rectIn(preview).left();
        // −1 marks "no text pixel found", which the assertion below turns into a failure naming
        // the file.
        int textRight = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x < previewLeft; ++x)
                if (near(image.pixelColor(x, y), rgb(0xFF1565C0), 40))
                    textRight = qMax(textRight, x);
        ASSERT_GE(textRight, 0) << name.toStdString();
        // The 15 between the two, and a pixel or two of the first letter's own side bearing.
        EXPECT_GE(previewLeft - 1 - textRight, 15) << name.toStdString();
        EXPECT_LE(previewLeft - 1 - textRight, 19) << name.toStdString();
    }
}

TEST_F(BuilderScreen, WindowsPathShowsItsBaseName) {
    start();
    // A path with backslashes must still show only the part after the last one.
    m_state->setState([&] { m_state->record().iconPath = QStringLiteral("C:\\Icons\\shop.ico"); });
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("shop.ico"));
}

// A file with the .ico name but bytes that are not an image leaves the preview empty: no grey icon
// inside an inset of 4, and white at its centre. The name is still shown.
TEST_F(BuilderScreen, UnreadableIconLeavesTheBoxEmptyAndShowsItsName) {
    start();
    const QString bad = m_dir.filePath(QStringLiteral("broken.ico"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an icon at all");
    file.close();
    m_state->setState([&] { m_state->record().iconPath = bad; });
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("broken.ico"));
    auto* preview = find<RoundedImageBox>("iconPreview");
    // Nothing inside the box: no image, no image-search icon.
    const QImage image = shot();
    EXPECT_FALSE(showsColour(image, rectIn(preview).adjusted(4, 4, -4, -4), rgb(0xFF9E9E9E), 30));
    EXPECT_TRUE(near(colourAt(preview, QPoint(25, 25)), Qt::white));
}

// Two clicks start two dialogs before either finishes. The second waits 40 ms and answers first.
// The first waits 120 ms and answers last, so dialog1 is the path left standing.
TEST_F(BuilderScreen, TwoOpenDialogsEachApplyTheirChoiceTheLastStanding) {
    start();
    // Each dialog closes on its own later; the one closed last wins.
    int opened = 0;
    m_state->setIconDialog([&]() -> QCoro::Task<std::optional<QString>> {
        const int n = ++opened;
        // The timer lives in the coroutine's frame, so it stays alive across the co_await.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(n == 1 ? 120 : 40);
        co_await timer;
        co_return QStringLiteral("/icons/dialog%1.ico").arg(n);
    });
    auto* tile = find<InkTile>("iconTile");
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mouseClick(tile, Qt::LeftButton);
    // Both dialogs must already have been started straight after the clicks, before either timer
    // runs out.
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(waitUntil([&] { return m_state->record().iconPath == "/icons/dialog2.ico"; }));
    ASSERT_TRUE(waitUntil([&] { return m_state->record().iconPath == "/icons/dialog1.ico"; }));
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("dialog1.ico"));
}

// The real dialog has no parent, is not modal, accepts one existing file, and filters to .ico. The
// name field must still take edits while it is open.
TEST_F(BuilderScreen, RealFileDialogChoosesOneIcoFile) {
    start();
    const QString icon = m_dir.filePath(QStringLiteral("real.ico"));
    writeImage(icon, QSize(32, 32), QColor(0x00, 0x80, 0x00), "ICO");
    QTest::mouseClick(find<InkTile>("iconTile"), Qt::LeftButton);

    QFileDialog* const dialog = waitForFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Files (*.ico)")});
    EXPECT_TRUE(dialog->directory().exists());
    // The form stays usable while the dialog is open.
    QLineEdit* edit = find<OutlinedTextField>("nameField")->lineEdit();
    edit->setText(QStringLiteral("Shop"));
    EXPECT_EQ(m_state->record().nameController.text(), QStringLiteral("Shop"));

    dialog->setDirectory(m_dir.path());
    dialog->selectFile(icon);
    // QFileDialog declares accept() protected. Calling it through QDialog, where it is public,
    // still dispatches to the file dialog's override, which takes the selected file.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(waitUntil([&] { return m_state->record().iconPath == icon; }));
    EXPECT_EQ(find<QLabel>("iconTileText")->text(), QStringLiteral("real.ico"));
    auto* preview = find<RoundedImageBox>("iconPreview");
    ASSERT_TRUE(waitUntil([&] { return !preview->image().isNull(); }));
    EXPECT_TRUE(near(colourAt(preview, QPoint(25, 25)), rgb(0xFF008000)));
}

// Rejecting the real dialog must leave both the stored icon path and the log text exactly as they
// were before it opened.
TEST_F(BuilderScreen, RealFileDialogCancelChangesNothing) {
    start();
    m_state->setState([&] { m_state->record().iconPath = QStringLiteral("/icons/kept.ico"); });
    QTest::mouseClick(find<InkTile>("iconTile"), Qt::LeftButton);
    QFileDialog* const dialog = waitForFileDialog();
    ASSERT_TRUE(dialog);
    const QString log = m_state->record().logText;
    dialog->reject();
    QTest::qWait(50);
    EXPECT_EQ(m_state->record().iconPath, QStringLiteral("/icons/kept.ico"));
    EXPECT_EQ(m_state->record().logText, log);
}

// Forward Tab runs through all seven controls twice, wrapping from about back to name. Backtab
// then retraces indices 12 down to 7, which is six presses from about to name.
TEST_F(BuilderScreen, TabOrderAndAccessibleNames) {
    start();
    QLineEdit* name = find<OutlinedTextField>("nameField")->lineEdit();
    QLineEdit* url = find<OutlinedTextField>("urlField")->lineEdit();
    QWidget* tile = find<InkTile>("iconTile");
    QWidget* install = find<FilledButton>("installButton");
    QWidget* log = find<BottomAnchoredLogView>("logView");
    QWidget* toggle = find<IconButton>("themeToggle");
    QWidget* about = find<IconButton>("aboutButton");
    // Two rounds: the second must not skip the name field.
    const std::vector<QWidget*> order{name, url, tile, install, log, toggle, about,
                                      name, url, tile, install, log, toggle, about};
    root()->activateWindow();
    name->setFocus();
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }
    // And back the other way.
    for (size_t i = order.size() - 1; i-- > 7;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back to step " << i;
    }
    EXPECT_EQ(name->accessibleName(), QStringLiteral("اسم التطبيق (English Only)"));
    EXPECT_EQ(url->accessibleName(), QStringLiteral("رابط الموقع الإلكتروني"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("اضغط هنا لاختيار الأيقونة"));
    // If the install button has no accessible name, its button text stands in for it, and either
    // way it must equal the label.
    EXPECT_EQ(install->accessibleName().isEmpty() ? static_cast<QAbstractButton*>(install)->text()
                                                  : install->accessibleName(),
              QStringLiteral("إنشاء وتثبيت التطبيق الآن"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("تبديل المظهر"));
    EXPECT_EQ(about->accessibleName(), QStringLiteral("حول البرنامج"));
    EXPECT_EQ(log->accessibleName(), QStringLiteral("سجل العمليات"));
}

// Space and Enter on the focused tile each open the dialog once, counted straight after the keys.
// The dialog returns nothing, so the path is left alone.
TEST_F(BuilderScreen, KeyboardStartsTheIconChoice) {
    start();
    int opened = 0;
    m_state->setIconDialog([&]() -> QCoro::Task<std::optional<QString>> {
        ++opened;
        co_return std::nullopt;
    });
    auto* tile = find<InkTile>("iconTile");
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Space);
    QTest::keyClick(tile, Qt::Key_Enter);
    EXPECT_EQ(opened, 2);
}

// Saves what the screen looks like in each appearance: the first frame, and a busy one with a
// chosen icon and a log. Into TESSARINE_SCREENSHOT_DIR when it names a folder (to look at them),
// else into the test's own folder; either way each saved picture is read back and must show its
// appearance, and the busy ones the chosen icon and the log.
TEST_F(BuilderScreen, SavesScreenshotsWhenAsked) {
    const QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QString asked = qEnvironmentVariable("TESSARINE_SCREENSHOT_DIR");
    // An empty or unset environment variable falls back to a temporary directory that is removed
    // at the end of the test.
    const QDir folder(asked.isEmpty() ? own.path() : asked);
    const QString icon = m_dir.filePath(QStringLiteral("shop.ico"));
    const QColor orange(0xFF, 0x98, 0x00);
    writeImage(icon, QSize(32, 32), orange, "ICO");
    for (bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QColor page = dark ? rgb(0x121212) : rgb(0xFFFFFF);
        const QColor logText = dark ? rgb(0x90CAF9) : rgb(0x4AF626);
        showAppearance(dark);
        // The window is resized to the full 720 px here, not 664, which is why the saved files
        // must be exactly 1280×720.
        root()->resize(1280, 720);
        QTest::qWait(50);
        const QString first = folder.filePath("builder-" + suffix + ".png");
        EXPECT_TRUE(root()->grab().save(first));
        QWidget* body = find<QWidget>("body");
        // The preview and log rectangles are measured before the busy state and reused for both
        // saved images.
        const QRect preview = rectIn(find<RoundedImageBox>("iconPreview"));
        const QRect log = rectIn(find<BottomAnchoredLogView>("logView"));

        m_state->record().nameController.setText(QStringLiteral("MyShop2024"));
        m_state->record().urlController.setText(QStringLiteral("https://shop.example/ar"));
        m_state->setState([&] {
            m_state->record().iconPath = icon;
            m_state->record().isBuilding = true;
            m_state->record().logText =
                // The lines of a whole installation, then a warning and a failure.
                QStringLiteral(
                    "🚀 بدء عملية التثبيت الذكي...\n"
                    "• 📂 تم إنشاء مجلد النظام في AppData.\n"
                    "• ✅ تم تثبيت 'MyShop2024' بنجاح على سطح المكتب.\n"
                    "• ✨ يمكنك الآن فتح التطبيق من سطح المكتب مباشرة.\n"
                    "• ⚠️ تأكد من الاسم، الرابط، واختيار "
                    "الأيقونة.\n"
                    "• ❌ خطأ: لا يمكن الوصول إلى الملف\n");
        });
        // The chosen icon is read off the user-interface thread: the picture is taken once it is
        // in.
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsColour(shot(), preview, orange, 10); }, 5000))
            << "the chosen icon is not shown";
        const QString busy = folder.filePath("builder-busy-" + suffix + ".png");
        EXPECT_TRUE(root()->grab().save(busy));

        // What was saved, as an image viewer opens it.
        const QImage firstShot(first);
        const QImage busyShot(busy);
        ASSERT_FALSE(firstShot.isNull()) << first.toStdString();
        ASSERT_FALSE(busyShot.isNull()) << busy.toStdString();
        EXPECT_EQ(firstShot.size(), QSize(1280, 720));
        EXPECT_EQ(busyShot.size(), QSize(1280, 720));
        const QPoint inPage = body->mapTo(root(), QPoint(5, 5));
        EXPECT_TRUE(near(firstShot.pixelColor(inPage), page)) << suffix.toStdString();
        EXPECT_TRUE(near(busyShot.pixelColor(inPage), page)) << suffix.toStdString();
        EXPECT_FALSE(showsColour(firstShot, preview, orange, 10)) << "no icon is chosen yet";
        EXPECT_TRUE(showsColour(busyShot, preview, orange, 10)) << "the icon is not in the picture";
        EXPECT_FALSE(showsColour(firstShot, log, logText, 12)) << "the log is empty yet";
        EXPECT_TRUE(showsColour(busyShot, log, logText, 12)) << "the log is not shown";
        // The screen is destroyed so the next appearance starts from a fresh start().
        m_state.reset();
    }
}

} // namespace
