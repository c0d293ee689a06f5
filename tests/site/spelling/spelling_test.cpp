// Spelling in the site page: the dictionaries the build made, the real engine's suggestions for a
// misspelt word in the right-click menu, a suggestion replacing the word, and a word added to the
// dictionary kept for the next start. Real engine, local HTTP server, real mouse events.
#include "site/spelling/custom_words.h"
#include "site/spelling/spell_checking.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

const QByteArray fieldPage = "<!doctype html><title>Notes</title>"
                             "<textarea id='english' spellcheck='true' style='width:400px'>"
                             "helo</textarea><br>"
                             "<textarea id='arabic' dir='rtl' spellcheck='true' "
                             "style='width:400px'>مدرستن</textarea>"
                             "<p id='plain'>helo outside a field</p>"
                             "<textarea id='other' spellcheck='true'>wrld</textarea>";

struct Spelling : OnePage {
    explicit Spelling(QByteArray page = fieldPage)
        : OnePage(std::move(page)) {}

    // Right-clicks the start of the element's first word and answers the program's menu, or null.
    // The engine checks a field's words a moment after it gets the focus and loads its
    // dictionaries on first use: with `untilMisspelt`, the click is made again until the engine
    // has found the word misspelt (10 s at most); otherwise after that moment.
    QMenu* menuOn(const QString& selector, bool untilMisspelt = true) {
        site.evaluate(QStringLiteral("document.querySelector('%1').focus()").arg(selector));
        const QVariantList at =
            site.evaluate(QStringLiteral("(function(){ const r = document.querySelector('%1')"
                                         ".getBoundingClientRect(); return [r.left, r.right, "
                                         "r.top]; })()")
                              .arg(selector))
                .toList();
        const int x = selector == "#arabic" ? at.value(1).toInt() - 14 : at.value(0).toInt() + 14;
        return menuAt(QPoint(x, at.value(2).toInt() + 10), untilMisspelt);
    }

    // Right-clicks `point` of the page as menuOn() does, the field it is in having the focus.
    QMenu* menuAt(const QPoint& point, bool untilMisspelt = true) {
        QMenu* menu = nullptr;
        auto clicked = [&] {
            if (menu)
                menu->close();
            QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier, point);
            menu = waitForTopLevel<QMenu>();
            const QWebEngineContextMenuRequest* request =
                site.webView()->view()->lastContextMenuRequest();
            return menu && request && !request->misspelledWord().isEmpty();
        };
        if (untilMisspelt) {
            waitUntil(clicked, 10000);
        } else {
            QTest::qWait(2500);
            clicked();
        }
        return menu;
    }

    static QStringList texts(const QMenu* menu) {
        QStringList list;
        for (const QAction* a : menu->actions())
            list << a->text();
        return list;
    }
};

TEST(SpellingLanguages, EnglishArabicAndTheSystemsLanguageWhereADictionaryIsThere) {
    QTemporaryDir folder;
    for (const char* name : {"en_US.bdic", "ar.bdic", "de_DE.bdic", "fr.bdic"}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* system;
        QStringList expected;
    };
    const Case cases[] = {
        {"de_DE", {"en_US", "ar", "de_DE"}},
        {"de_DE.UTF-8", {"en_US", "ar", "de_DE"}},
        {"fr_CA", {"en_US", "ar", "fr"}}, // the language alone
        {"en_GB", {"en_US", "ar"}},       // English is checked already
        {"ar_EG", {"en_US", "ar"}},
        {"it_IT", {"en_US", "ar"}}, // no dictionary
        {"C", {"en_US", "ar"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spelling::languages(folder.path(), c.system), c.expected) << c.system;

    // The build made the two the program ships.
    EXPECT_EQ(spelling::languages(QStringLiteral(TESSARINE_APP_DIR "/data/dictionaries"), "C"),
              QStringList({"en_US", "ar"}));
}

TEST_F(Spelling, AMisspeltWordGetsTheEnginesSuggestionsAndOneReplacesIt) {
    EXPECT_TRUE(site.webView()->profile()->isSpellCheckEnabled());
    QMenu* menu = menuOn("#english");
    ASSERT_NE(menu, nullptr);
    const QStringList entries = texts(menu);
    ASSERT_TRUE(entries.contains("hello")) << entries.join(" | ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("إضافة إلى القاموس")));
    // Each suggestion once, then the entry to add the word, above the engine's own entries.
    EXPECT_EQ(entries.count("hello"), 1) << entries.join(" | ").toStdString();
    EXPECT_LT(entries.indexOf("hello"), entries.indexOf(QStringLiteral("إضافة إلى القاموس")));
    EXPECT_LT(entries.indexOf(QStringLiteral("إضافة إلى القاموس")),
              entries.indexOf(QStringLiteral("قص")));
    for (QAction* a : menu->actions())
        if (a->text() == "hello")
            a->trigger();
    menu->close();
    EXPECT_TRUE(waitUntil(
        [&] { return site.evaluate("document.querySelector('#english').value") == "hello"; }));
}

TEST_F(Spelling, ArabicIsCheckedToo) {
    QMenu* menu = menuOn("#arabic");
    ASSERT_NE(menu, nullptr);
    const QStringList entries = texts(menu);
    EXPECT_TRUE(entries.contains(QStringLiteral("إضافة إلى القاموس")))
        << entries.join(" | ").toStdString();
    menu->close();
}

TEST_F(Spelling, OutsideATextFieldTheMenuOffersNoSpelling) {
    QMenu* menu = menuOn("#plain", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(texts(menu).contains(QStringLiteral("إضافة إلى القاموس")));
    menu->close();
}

TEST_F(Spelling, AWordAddedToTheDictionaryIsKeptAndNoLongerMisspeltAfterARestart) {
    QMenu* menu = menuOn("#english");
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("إضافة إلى القاموس"))
            a->trigger();
    menu->close();
    const QString words = CustomWords::fileFor(*site.webView()->profile());
    QFile list(words);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), "helo\n");
    list.close();

    // In this run it is offered no more, nor corrected.
    menu = menuOn("#english", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(texts(menu).contains(QStringLiteral("إضافة إلى القاموس")));
    EXPECT_FALSE(texts(menu).contains("hello")) << texts(menu).join(" | ").toStdString();
    menu->close();

    // After a restart the engine has it: the word is not misspelt.
    site.stop();
    site.titles.clear();
    ASSERT_NO_FATAL_FAILURE(open("/"));
    menu = menuOn("#other"); // the engine has its dictionaries: it finds a misspelt word
    ASSERT_NE(menu, nullptr);
    menu->close();
    menu = menuOn("#english", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(site.webView()->view()->lastContextMenuRequest()->misspelledWord().isEmpty());
    EXPECT_FALSE(texts(menu).contains(QStringLiteral("إضافة إلى القاموس")));
    menu->close();
}

// Arabic as Debian's dictionary spells it: correct words, also fully vowelled ones, each field
// ending with one misspelt word. Once the engine has underlined that one, it has checked the whole
// field, so a marker anywhere else is a correct word underlined.
const QByteArray arabicPage =
    "<!doctype html><meta charset='utf-8'><title>Arabic</title>"
    "<style>textarea { font: 20px 'Noto Sans Arabic'; width: 700px; height: 40px; "
    "padding: 0 8px; border: 0; color: black; background: white; resize: none; }"
    "span { font: 20px 'Noto Sans Arabic'; white-space: pre; }</style>"
    "<textarea id='plain' dir='rtl' spellcheck='true'>هذه الصفحة تعمل جيدا. هذا كتاب جديد في "
    "المدرسة. مدرستن</textarea><br>"
    "<textarea id='vowelled' dir='rtl' spellcheck='true'>هَذَا كِتَابٌ جَدِيدٌ فِي المَدْرَسَةِ. "
    "مدرستن</textarea><br>"
    "<span id='measure'></span>";

struct ArabicSpelling : Spelling {
    ArabicSpelling()
        : Spelling(arabicPage) {}

    // Where, in the view's pixels (the page's zoom applied), a field's text starts and ends on its
    // line: the right end of its box less its padding, and the left end of its first `words`
    // (measured in the same font). The field is right to left: its later words lie to the left.
    struct Span {
        int wordsLeft = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    Span spanOf(const QString& selector, const QString& words) {
        const QVariantList at =
            site.evaluate(
                    QStringLiteral(
                        "(function(){ const f = document.querySelector('%1'); "
                        "const m = document.querySelector('#measure'); m.textContent = '%2'; "
                        "const r = f.getBoundingClientRect(); const w = m.getBoundingClientRect()"
                        ".width; const z = window.devicePixelRatio; return [(r.right - 8 - w) * z, "
                        "(r.right - 8) * z, r.top * z, r.bottom * z]; })()")
                        .arg(selector, words))
                .toList();
        return {at.value(0).toInt(), at.value(1).toInt(), at.value(2).toInt(), at.value(3).toInt()};
    }

    // The engine's misspelling marker: red ink, in a column of the field's box.
    static bool redInColumn(const QImage& image, int x, const Span& span) {
        for (int y = span.top; y < span.bottom && y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                return true;
        }
        return false;
    }
};

TEST_F(ArabicSpelling, CorrectWordsAreNotUnderlinedAndAMisspeltOneIsCorrected) {
    struct Case {
        const char* selector;
        QString correctWords;
    };
    const Case cases[] = {
        {"#plain", QStringLiteral("هذه الصفحة تعمل جيدا. هذا كتاب جديد في المدرسة. ")},
        {"#vowelled", QStringLiteral("هَذَا كِتَابٌ جَدِيدٌ فِي المَدْرَسَةِ. ")},
    };
    QWidget* view = site.webView()->view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        const Span span = spanOf(c.selector, c.correctWords);
        ASSERT_GT(span.right - span.wordsLeft, 200) << "the words are measured";
        site.evaluate(QStringLiteral("document.querySelector('%1').focus()").arg(c.selector));
        // The misspelt last word is underlined...
        QImage image;
        const bool underlined = waitUntil(
            [&] {
                image = view->grab().toImage();
                for (int x = std::max(0, span.wordsLeft - 90); x < span.wordsLeft - 4; ++x)
                    if (redInColumn(image, x, span))
                        return true;
                return false;
            },
            10000);
        ASSERT_TRUE(underlined) << "the engine checked the field, its words at " << span.wordsLeft
                                << ".." << span.right;
        // ...and no correct word before it.
        QList<int> marked;
        for (int x = span.wordsLeft + 2; x < span.right && x < image.width(); ++x)
            if (redInColumn(image, x, span))
                marked << x;
        EXPECT_TRUE(marked.isEmpty())
            << "marker at x " << marked.value(0) << " of " << span.wordsLeft << ".." << span.right;
    }

    // The misspelt word gets corrections from the Arabic dictionary.
    const Span span = spanOf("#plain", cases[0].correctWords);
    QMenu* menu = menuAt(QPoint(span.wordsLeft - 25, (span.top + span.bottom) / 2));
    ASSERT_NE(menu, nullptr);
    const QWebEngineContextMenuRequest* request = site.webView()->view()->lastContextMenuRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->misspelledWord(), QStringLiteral("مدرستن"));
    const QStringList suggestions = request->spellCheckerSuggestions();
    ASSERT_FALSE(suggestions.isEmpty());
    EXPECT_TRUE(suggestions.contains(QStringLiteral("مدرستين")) ||
                suggestions.contains(QStringLiteral("مدرسته")))
        << suggestions.join(" | ").toStdString();
    EXPECT_TRUE(texts(menu).contains(suggestions.first()));
    menu->close();
}

TEST(CustomWords, OnlyWholeWordsAreAddedAndTheEnginesListIsKept) {
    QTemporaryDir folder;
    const QString file = folder.filePath("profile/Custom Dictionary.txt");
    QDir().mkpath(folder.filePath("profile"));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("Tessarine");
    before.close();

    CustomWords words(file);
    EXPECT_TRUE(words.add("helo"));
    EXPECT_TRUE(words.add("helo")); // once in the list
    EXPECT_TRUE(words.add(QStringLiteral("مدرستن")));
    for (const QString& bad : {QString(), QStringLiteral("two words"), QStringLiteral("a\nb"),
                               QString(100, QLatin1Char('x'))})
        EXPECT_FALSE(words.add(bad)) << bad.toStdString();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(after.readAll()), QStringLiteral("Tessarine\nhelo\nمدرستن\n"));
}

} // namespace
