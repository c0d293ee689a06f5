#pragma once

#include "toolkit/browser_launcher.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

// Asks the user whether a link of the given scheme may be opened with another program of the
// machine; completes with the answer.
using ExternalAppQuestion = std::function<QCoro::Task<bool>(const QString& scheme)>;

// Which addresses site content may hand to the system's programs, and handing them over. Copies
// share the answers the user already gave, which hold per scheme until the program ends.
class ExternalLinkPolicy final {
public:
    enum class Kind {
        Web,      // http, https: the browser (for a new window) or the page itself
        System,   // mailto, tel: the mail or phone program, without asking
        AskFirst, // any other scheme (meeting, chat, store links): only when the user agrees
        Never,    // local files, scripts, inline documents and the engine's own schemes
    };

    static Kind kindOf(const QUrl& url);

    // Whether the engine opens (or refuses) an address by itself: the web's schemes and the
    // engine's own. An address of any other scheme the engine would pass on to the system's
    // program for it, so the page's navigation filter takes it instead.
    static bool engineOpensItself(const QUrl& url);

    // Without a question, AskFirst addresses are never handed over.
    ExternalLinkPolicy(BrowserLauncher launcher, ExternalAppQuestion askFirst);

    // Hands the address to the browser launcher when its kind allows it; completes with whether it
    // was handed over. A failure of the launcher or the question is not caught.
    QCoro::Task<bool> handOver(QUrl url) const;

private:
    struct Answers {
        std::map<QString, bool> byScheme;
        bool asking = false; // one question at a time: requests meanwhile are refused
    };

    BrowserLauncher m_launcher;
    ExternalAppQuestion m_askFirst;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};
