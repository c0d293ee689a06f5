// The appearance through the whole builder screen, offscreen: the first frame is light whatever is
// stored, the stored choice follows once read, and the toggle flips the screen and stores it. The
// colours are sampled from grab() of the real screen.
#include "builder/velto_web_view_builder.h"
#include "builder/velto_web_view_builder_state.h"
#include "toolkit/icon_font.h"

#include "support/colours.h"
#include "support/file_bytes.h"
#include "support/widgets.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a person sees of the appearance, sampled from the screen.
struct Look {
    QColor page, bar, sectionTitle, logFill, logOutline;
};

struct Set {
    const char* name;
    Look look;
};

const Set light{"light",
                {rgb(0xFFFFFF), rgb(0x1565C0), rgb(0x607D8B), rgb(0x1E1E1E),
                 rgb(0x040404)}}; // 0xDD000000 drawn over the panel's own fill
const Set dark{"dark", {rgb(0x121212), rgb(0x000000), rgb(0x90CAF9), rgb(0x000000), rgb(0x2196F3)}};

// What this process writes on stderr while the object lives, into `file`, readable meanwhile.
class StderrRecord {
public:
    explicit StderrRecord(std::string file)
        : m_file(std::move(file)) {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int into = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(into, STDERR_FILENO);
        ::close(into);
    }
    ~StderrRecord() {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    StderrRecord(const StderrRecord&) = delete;
    StderrRecord& operator=(const StderrRecord&) = delete;
    std::string text() const { return fs::exists(m_file) ? readBytes(m_file) : std::string(); }

private:
    std::string m_file;
    int m_saved = -1;
};

class AppearanceScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(loadIconFont(TESSARINE_APP_DIR "/data/fonts/MaterialIcons-Regular.ttf"))
            << "build the tessarine_data target first";
    }
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_file = m_folder.filePath(QStringLiteral("preferences.json")).toStdString();
    }
    void TearDown() override { quit(); }

    // Starts the builder as the shell does: initState, the first build, then shown.
    void startRun() {
        BuilderServices services = BuilderServices::real();
        services.preferencesFile = m_file;
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(480, 760);
        m_state = VeltoWebViewBuilder(services).createState();
        m_state->initState();
        m_state->build();
        m_window->setCentralWidget(m_state->root());
        m_window->show();
    }
    // Ends the run; the saves asked for reach the disk before it ends.
    void quit() {
        if (m_window)
            delete m_window->takeCentralWidget();
        m_state.reset();
        m_window.reset();
    }
    BuilderRecord& record() { return static_cast<VeltoWebViewBuilderState&>(*m_state).record(); }
    QWidget* child(const char* name) const {
        auto* found = m_state->root()->findChild<QWidget*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QRect area(const char* name) const {
        QWidget* widget = child(name);
        return geometryIn(widget, m_state->root());
    }

    ::testing::AssertionResult looks(const Set& expected) const {
        const QImage image = m_state->root()->grab().toImage();
        const QRect body = area("body");
        const QRect bar = area("appBar");
        const QRect log = area("logPanel");
        const Look seen{
            image.pixelColor(body.topLeft() + QPoint(5, 5)),
            image.pixelColor(bar.center().x(), bar.top() + 3),
            inkIn(image, area("sectionTitle"), expected.look.page),
            image.pixelColor(log.left() + 14, log.center().y()),
            image.pixelColor(log.left(), log.center().y()),
        };
        const struct {
            const char* what;
            QColor seen, expected;
        } checks[] = {{"page", seen.page, expected.look.page},
                      {"bar", seen.bar, expected.look.bar},
                      {"section title", seen.sectionTitle, expected.look.sectionTitle},
                      {"log fill", seen.logFill, expected.look.logFill},
                      {"log outline", seen.logOutline, expected.look.logOutline}};
        for (const auto& c : checks)
            if (distance(c.seen, c.expected) > 12)
                return ::testing::AssertionFailure()
                       << "not " << expected.name << ": " << c.what << " is "
                       << c.seen.name().toStdString() << ", expected "
                       << c.expected.name().toStdString();
        return ::testing::AssertionSuccess();
    }

    void put(const std::string& text) const { writeBytes(m_file, text); }
    nlohmann::json stored() const {
        if (!fs::exists(m_file))
            return nlohmann::json();
        const auto values = nlohmann::json::parse(readBytes(m_file), nullptr, false);
        return values.is_object() && values.contains("tessarine.isDark")
                   ? values["tessarine.isDark"]
                   : nlohmann::json();
    }

    QTemporaryDir m_folder;
    std::string m_file;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<ScreenState> m_state;
};

TEST_F(AppearanceScreenTest, FirstFrameIsLightEvenWithDarkStoredAndTurnsDarkOnceRead) {
    put(R"({"tessarine.isDark": true})");
    startRun();
    // Before the event loop has run once: the stored value cannot have been applied yet.
    EXPECT_FALSE(record().isDark);
    EXPECT_TRUE(looks(light));

    ASSERT_TRUE(QTest::qWaitFor([&] { return record().isDark; }, 3000));
    EXPECT_TRUE(looks(dark));
}

TEST_F(AppearanceScreenTest, ToggleFlipsTheScreenAndTheNextRunOpensInTheLastChoice) {
    startRun();
    EXPECT_TRUE(looks(light));
    for (const bool expected : {true, false, true}) {
        QTest::mouseClick(child("themeToggle"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return record().isDark == expected; }, 3000));
        EXPECT_TRUE(looks(expected ? dark : light));
    }
    quit();
    EXPECT_EQ(stored(), true);

    startRun();
    EXPECT_TRUE(looks(light));
    ASSERT_TRUE(QTest::qWaitFor([&] { return record().isDark; }, 3000));
    EXPECT_TRUE(looks(dark));
}

TEST_F(AppearanceScreenTest, TextValueStoredKeepsTheScreenLightUntilTheFirstPress) {
    put(R"({"tessarine.isDark": "dark"})");
    std::string report;
    {
        const StderrRecord record(m_folder.filePath(QStringLiteral("stderr.txt")).toStdString());
        startRun();
        // The reading ends with its report: only then is the screen as the stored value leaves it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (report = record.text()).find("load settings: ") != std::string::npos; },
            3000))
            << report;
    }
    EXPECT_TRUE(looks(light));

    QTest::mouseClick(child("themeToggle"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return record().isDark; }, 3000));
    EXPECT_TRUE(looks(dark));
    quit();
    EXPECT_EQ(stored(), true);
}

} // namespace
