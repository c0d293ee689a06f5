// The builder as a screen reader and a keyboard user meet it: the real program on the test run's
// display, its accessibility tree read through AT-SPI (an accessibility bus of the test's own on a
// private session bus), keys sent as a user's; and the real window on a high-density screen.
#include "e2e/support/accessibility_bus.h"
#include "e2e/support/program_under_test.h"
#include "support/private_session_bus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Waiting limit for the builder's window to appear and for the window-based steps.
constexpr int windowTimeoutMs = 30000;
// The probe is a Python script at a path fixed at build time. It is run with python3 and prints
// its answer as JSON.
const QString probeScript =
    QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/support/atspi_probe.py");
// Used as the executable's name, the window title waited for, and the application name given to
// the probe.
const QString appName = QStringLiteral("Tessarine");

// Accessible names as the builder exposes them; every lookup below compares them exactly.
const QString installLabel = QStringLiteral("إنشاء وتثبيت التطبيق الآن");
const QString logName = QStringLiteral("سجل العمليات");
const QString aboutName = QStringLiteral("حول البرنامج");
const QString closeName = QStringLiteral("إغلاق");
const QString visitName = QStringLiteral("زيارة موقعنا الرسمي");

// Every object of a tree, parents before their children.
std::vector<QJsonObject> flatten(const QJsonObject& node) {
    // Depth-first and recursive, copying each subtree's vector into its parent's. Because parents
    // come first, named and frameOf find the outermost match.
    std::vector<QJsonObject> all{node};
    for (const QJsonValue& child : node["children"].toArray()) {
        const std::vector<QJsonObject> below = flatten(child.toObject());
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// The probe lists states as strings; a node without a states array has no state.
bool hasState(const QJsonObject& node, const char* state) {
    return node["states"].toArray().contains(QJsonValue(QString::fromLatin1(state)));
}

// Extents are read as [x, y, width, height]. Any other length gives an empty QRect.
QRect extentsOf(const QJsonObject& node) {
    const QJsonArray box = node["extents"].toArray();
    return box.size() == 4 ? QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt())
                           : QRect();
}

// Each test gets its own private session bus and an accessibility bus started on it. startBuilder
// must run before the tree is probed, because probe, nodes and named all read the running builder.
class BuilderAccess : public ProgramOnDisplay {
protected:
    // Returns early when the base setup failed, so no accessibility bus is started for a test that
    // has already stopped.
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // The accessibility bus is found through the session bus, as on a desktop.
        ASSERT_TRUE(m_launcher.start(m_bus.address())) << "package at-spi2-core";
    }

    // The program is ended before the accessibility bus stops, so the bus outlives the builder it
    // serves.
    void TearDown() override {
        m_program.reset();
        m_launcher.stop();
    }

    // Starts the builder with accessibility on; `extra` adds to its environment.
    void startBuilder(const QProcessEnvironment& extra = {}) {
        // The program folder is copied under the test root, and the executable is named after the
        // app.
        const QString exe = copyProgramFolder(m_root.filePath("program"), appName + ".exe");
        QProcessEnvironment env = extra;
        // The builder and the probe are given the same bus address, so they meet on the same
        // accessibility bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        // Makes Qt expose its accessibility tree without a desktop setting that turns it on.
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        m_program = startProgram(exe, m_home, m_root.path(), {}, env);
        m_window = waitForWindow(appName, windowTimeoutMs);
        ASSERT_FALSE(m_window.isEmpty()) << m_program->standardError().toStdString();
        // The tree is there once the form is.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Waits up to 20 seconds for the log's name to appear, taking that as the sign the
                // form is built. Each try runs the probe anew.
                const QJsonObject tree = probe({"tree", appName});
                for (const QJsonObject& node : flatten(tree))
                    if (node["name"].toString() == logName)
                        return true;
                return false;
            },
            20000));
    }

    // Runs the probe and gives its JSON answer (empty when it failed).
    QJsonObject probe(const QStringList& arguments) const {
        // Runs the probe with the test's session bus in its environment.
        QProcess python;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        python.setProcessEnvironment(env);
        python.start("/usr/bin/python3", QStringList{probeScript} + arguments);
        // A probe that takes longer than 30 seconds gives an empty object. So does output that is
        // not a JSON object, since object() is then empty.
        if (!python.waitForFinished(30000))
            return {};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // Each call starts a new probe, so the result is a fresh snapshot of the tree.
    std::vector<QJsonObject> nodes() const { return flatten(probe({"tree", appName})); }

    // The first object named `name`, or an empty object.
    QJsonObject named(const std::vector<QJsonObject>& all, const QString& name) const {
        // Linear scan in flatten's order; an empty object means no match, and hasState and
        // extentsOf then see nothing.
        for (const QJsonObject& node : all)
            if (node["name"].toString() == name)
                return node;
        return {};
    }

    // The builder's window in the tree.
    static QJsonObject frameOf(const std::vector<QJsonObject>& all) {
        // The first node with role frame, which in flatten's order is the outermost window.
        for (const QJsonObject& node : all)
            if (node["role"].toString() == "frame")
                return node;
        return {};
    }

    // Waits until `holds` is true of the tree.
    bool treeComesTo(const std::function<bool(const std::vector<QJsonObject>&)>& holds) const {
        // Takes a new snapshot on each poll for up to 10 seconds, until the condition holds.
        return QTest::qWaitFor([&] { return holds(nodes()); }, 10000);
    }

    // The session bus both the builder and the probe use, and the accessibility bus launched on
    // it. m_program and m_window are set by startBuilder.
    PrivateSessionBus m_bus;
    AccessibilityBus m_launcher;
    std::unique_ptr<RunningProgram> m_program;
    QString m_window;
};

// Every button, check box, toggle and text field must have a non-empty Arabic name. The theme
// toggle must report its state, and the log must report its text and description.
TEST_F(BuilderAccess, EveryControlHasAnArabicNameTheToggleItsStateAndTheLogItsText) {
    startBuilder();
    const std::vector<QJsonObject> all = nodes();
    int controls = 0;
    for (const QJsonObject& node : all) {
        const QString role = node["role"].toString();
        // Only these roles count as controls; labels and other roles are skipped.
        if (role != "push button" && role != "check box" && role != "toggle button" &&
            role != "text")
            continue;
        ++controls;
        const QString name = node["name"].toString();
        SCOPED_TRACE(role.toStdString() + " " + name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        // The Arabic check looks for at least one character in the U+0600–U+06FF block.
        EXPECT_TRUE(name.contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"))) << "in Arabic";
    }
    // A lower bound, so extra controls do not fail the test.
    EXPECT_GE(controls, 6) << "name, address, tile, install, log, toggle, about";
    EXPECT_FALSE(named(all, aboutName).isEmpty());

    const QJsonObject toggle = named(all, QStringLiteral("تبديل المظهر"));
    ASSERT_FALSE(toggle.isEmpty());
    EXPECT_EQ(toggle["description"].toString(), QStringLiteral("المظهر الفاتح مفعّل"));
    EXPECT_FALSE(hasState(toggle, "checked"));

    const QJsonObject log = named(all, logName);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log["role"].toString(), "text");
    EXPECT_TRUE(hasState(log, "read only"));
    EXPECT_TRUE(hasState(log, "multi line"));
    EXPECT_EQ(log["text"].toString(), QString());
    EXPECT_EQ(log["description"].toString(), QStringLiteral("بانتظار الأوامر..."));

    // Pressing the toggle the way a screen reader does: the state is told.
    probe({"press", appName, QStringLiteral("تبديل المظهر")});
    // After the press, the toggle must become checked and its description must change; the tree is
    // polled until both hold.
    EXPECT_TRUE(treeComesTo([&](const std::vector<QJsonObject>& now) {
        const QJsonObject t = named(now, QStringLiteral("تبديل المظهر"));
        return hasState(t, "checked") &&
               t["description"].toString() == QStringLiteral("المظهر الداكن مفعّل");
    }));
}

TEST_F(BuilderAccess, TheLogsNewLinesAreHeardAndReadWhenAnInstallationEnds) {
    startBuilder();
    // Empty fields: the installation ends at once with its warning line.
    const QJsonObject heard = probe({"press-and-hear", appName, installLabel, logName, "3"});
    // The probe's heard list holds the announced strings. They are joined so that the warning
    // still matches if it was announced in pieces.
    const QJsonArray lines = heard["heard"].toArray();
    ASSERT_FALSE(lines.isEmpty()) << "nothing was announced";
    QString all;
    for (const QJsonValue& line : lines)
        all += line.toString();
    EXPECT_TRUE(all.contains(QStringLiteral(
        "⚠️ تأكد من الاسم، الرابط، واختيار الأيقونة.")))
        << all.toStdString();
    // After the announcement, the log's own text also holds the warning.
    EXPECT_TRUE(
        named(nodes(), logName)["text"].toString().contains(QStringLiteral("تأكد من الاسم")));
}

TEST_F(BuilderAccess, TheAboutPopupIsInTheTreeTakesTheFocusAndKeepsTabAmongItsButtons) {
    startBuilder();
    // The About button is pressed through the probe, as a screen reader would press it.
    probe({"press", appName, aboutName});
    auto focused = [&](const std::vector<QJsonObject>& now, const QString& name) {
        return hasState(named(now, name), "focused");
    };
    // The popup is open when the Visit button exists, and the focus must start on Close.
    ASSERT_TRUE(treeComesTo([&](const auto& now) {
        return focused(now, closeName) && !named(now, visitName).isEmpty();
    })) << "the popup's buttons, the focus on the first";

    // Two Tabs go from Visit back to Close, which shows that focus cycles inside the popup. Down
    // also moves to Visit.
    xdotool({"key", "Tab"});
    EXPECT_TRUE(treeComesTo([&](const auto& now) { return focused(now, visitName); }));
    xdotool({"key", "Tab"});
    EXPECT_TRUE(treeComesTo([&](const auto& now) { return focused(now, closeName); }))
        << "Tab stays inside the popup";
    xdotool({"key", "Down"});
    EXPECT_TRUE(treeComesTo([&](const auto& now) { return focused(now, visitName); }));

    // The popup counts as closed once the Visit button leaves the tree.
    xdotool({"key", "Escape"});
    EXPECT_TRUE(treeComesTo([&](const auto& now) { return named(now, visitName).isEmpty(); }))
        << "Escape closes it";
}

// A 1440x900 screen at scale 2 is 720x450 logical pixels, less than the form needs.
TEST_F(BuilderAccess, AtScaleTwoTheWindowLiesOnTheScreenAndTheFormScrollsToWhatHasTheFocus) {
    // Starts the builder with Qt's scale factor set to 2.
    QProcessEnvironment env;
    env.insert("QT_SCALE_FACTOR", "2");
    startBuilder(env);
    QProcess geometry;
    geometry.start("xdotool", {"getwindowgeometry", "--shell", m_window});
    ASSERT_TRUE(geometry.waitForFinished(5000));
    // getwindowgeometry --shell prints KEY=value lines. They are parsed into X, Y, WIDTH and
    // HEIGHT for the window rectangle.
    QHash<QString, int> g;
    for (const QString& line : QString::fromLatin1(geometry.readAllStandardOutput()).split('\n'))
        if (line.contains('='))
            g[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    QProcess screen;
    screen.start("xdotool", {"getdisplaygeometry"});
    ASSERT_TRUE(screen.waitForFinished(5000));
    // getdisplaygeometry prints the width and height separated by a space; the test requires
    // exactly two fields.
    const QStringList size = QString::fromLatin1(screen.readAllStandardOutput()).split(' ');
    ASSERT_EQ(size.size(), 2);
    const QRect display(0, 0, size[0].toInt(), size[1].toInt());
    const QRect window(g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]);
    EXPECT_TRUE(display.contains(window))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();

    // The form is taller than the window: it scrolls, and Tab brings the install button into view.
    std::vector<QJsonObject> all = nodes();
    // A scroll bar taller than half the frame and shown on screen is taken as the form's scroll
    // bar.
    const QRect frame = extentsOf(frameOf(all));
    bool scrollBarShown = false;
    for (const QJsonObject& node : all)
        if (node["role"].toString() == "scroll bar" && hasState(node, "showing") &&
            extentsOf(node).height() > frame.height() / 2)
            scrollBarShown = true;
    EXPECT_TRUE(scrollBarShown);
    // At first the install button's extents lie outside the frame, so the form really is taller
    // than the window.
    EXPECT_FALSE(frame.contains(extentsOf(named(all, installLabel)))) << "below the fold at first";

    // The name field has the keyboard at open.
    for (int i = 0; i < 3; ++i) // address, tile, install
        xdotool({"key", "Tab"});
    // After three Tabs the install button must hold the focus and lie inside the frame, which
    // shows the form scrolled to it.
    EXPECT_TRUE(treeComesTo([&](const auto& now) {
        const QJsonObject install = named(now, installLabel);
        return hasState(install, "focused") && extentsOf(frameOf(now)).contains(extentsOf(install));
    }));
}

TEST_F(BuilderAccess, OnAnArabicSystemTheIconDialogSpeaksArabicWhileTheFormIsAsAlways) {
    // The system's language as a desktop names it; the other variables would come first.
    QProcessEnvironment arabic;
    // LANG carries the language. LC_ALL and LC_MESSAGES are set empty because either one would
    // take precedence over it.
    arabic.insert("LANG", "ar_EG.UTF-8");
    arabic.insert("LC_ALL", "");
    arabic.insert("LC_MESSAGES", "");
    startBuilder(arabic);
    const QString tileName = QStringLiteral("اضغط هنا لاختيار الأيقونة");
    EXPECT_FALSE(named(nodes(), tileName).isEmpty()) << "the form's own texts";

    // Qt's own words for the dialog, from the translation the system ships.
    QTranslator qt;
    // Loads Qt's Arabic catalogue from Qt's translations folder, so the expected dialog words are
    // exactly the ones Qt uses.
    ASSERT_TRUE(
        qt.load(QStringLiteral("qtbase_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "package qt6-translations-l10n";
    const QString title = qt.translate("QFileDialog", "Open");
    // The & mnemonic marker is removed, since the button's accessible name does not show it.
    const QString open = qt.translate("QFileDialog", "&Open").remove('&');
    const QString cancel = qt.translate("QPlatformTheme", "Cancel");
    for (const QString& word : {title, open, cancel})
        ASSERT_TRUE(word.contains(QRegularExpression("[\\x{0600}-\\x{06FF}]")))
            << word.toStdString();

    probe({"press", appName, tileName});
    QJsonObject dialog;
    // The dialog may appear with the dialog role or the frame role. It is matched by the
    // translated title, and the last match is kept.
    ASSERT_TRUE(treeComesTo([&](const std::vector<QJsonObject>& now) {
        for (const QJsonObject& node : now)
            if ((node["role"].toString() == "dialog" || node["role"].toString() == "frame") &&
                node["name"].toString() == title)
                dialog = node;
        return !dialog.isEmpty();
    })) << "no dialog titled "
        << title.toStdString();
    // Only the dialog's own subtree is searched, so the form's buttons are not counted.
    const std::vector<QJsonObject> inDialog = flatten(dialog);
    QStringList buttons;
    for (const QJsonObject& node : inDialog)
        if (node["role"].toString() == "push button")
            buttons << node["name"].toString();
    EXPECT_TRUE(buttons.contains(open)) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains(cancel)) << buttons.join(" | ").toStdString();
}

} // namespace
