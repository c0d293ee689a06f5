#include "site/page/answered_later.h"

#include "site/dialogs/page_request.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <link.h>

class QWebEnginePagePrivate;

// The engine's request objects, as far as the program calls them: QObjects of Qt WebEngine Core,
// whose members its library exports. They are made, held and deleted by the engine; the program
// only keeps a reference while a person answers, then answers once.
namespace QtWebEngineCore {

class JavaScriptDialogController : public QObject {
public:
    int type() const; // 0 alert, 1 confirm, 2 prompt, 3 the beforeunload question
    QString message() const;
    QString defaultPrompt() const;
    QUrl securityOrigin() const;
    void textProvided(const QString& text);
    void accept();
    void reject();
};

class AuthenticationDialogController : public QObject {
public:
    QUrl url() const;
    QString realm() const;
    QString host() const;
    bool isProxy() const;
    void accept(const QString& user, const QString& password);
    void reject();
};

class FilePickerController : public QObject {
public:
    int mode() const; // as QWebEnginePage::FileSelectionMode
    void accepted(const QStringList& files);
    void rejected();
};

} // namespace QtWebEngineCore

namespace {

using ScriptController = QtWebEngineCore::JavaScriptDialogController;
using SignInController = QtWebEngineCore::AuthenticationDialogController;
using FilesController = QtWebEngineCore::FilePickerController;

// The page's engine side: QWebEnginePage keeps it in its (private) d_ptr. An explicit
// instantiation may name a private member; this one hands out that member's pointer.
struct PagePrivateMember {
    using type = QScopedPointer<QWebEnginePagePrivate> QWebEnginePage::*;
    friend type member(PagePrivateMember);
};
template <typename Tag, typename Tag::type M> struct Expose {
    friend typename Tag::type member(Tag) { return M; }
};
template struct Expose<PagePrivateMember, &QWebEnginePage::d_ptr>;

void* enginePageOf(QWebEnginePage& page) {
    return (page.*member(PagePrivateMember{})).data();
}

// The engine's functions that ask for a question, replaced in the page's table of functions.
constexpr char tableSymbol[] = "_ZTV21QWebEnginePagePrivate";
constexpr char scriptSymbol[] = "_ZN21QWebEnginePagePrivate16javascriptDialogE14QSharedPointerIN1"
                                "5QtWebEngineCore26JavaScriptDialogControllerEE";
constexpr char signInSymbol[] = "_ZN21QWebEnginePagePrivate22authenticationRequiredE14QSharedPoint"
                                "erIN15QtWebEngineCore30AuthenticationDialogControllerEE";
constexpr char filesSymbol[] = "_ZN21QWebEnginePagePrivate14runFileChooserE14QSharedPointerIN15Qt"
                               "WebEngineCore20FilePickerControllerEE";

struct Taken {
    QPointer<QWebEnginePage> page;
    answeredlater::Handlers handlers;
};

// The pages whose questions are taken, by their engine side. User-interface thread only.
QHash<const void*, Taken>& taken() {
    static QHash<const void*, Taken> pages;
    return pages;
}

const Taken* takenFor(const void* enginePage) {
    const auto found = taken().constFind(enginePage);
    return found == taken().constEnd() || !found->page ? nullptr : &*found;
}

void report(const char* what) {
    std::fprintf(stderr, "A page's question could not be put: %s\n", what);
}

std::optional<ScriptQuestion::Kind> kindOf(int type) {
    switch (type) {
    case 0:
        return ScriptQuestion::Kind::Alert;
    case 1:
        return ScriptQuestion::Kind::Confirm;
    case 2:
        return ScriptQuestion::Kind::Prompt;
    case 3:
        return ScriptQuestion::Kind::Leave;
    default:
        return std::nullopt;
    }
}

// In the page's table in place of the engine's own functions: called with the engine's side of
// the page and the request (passed by value in the engine's signature, which the ABI passes as
// the address of the caller's copy). Nothing may be thrown back into the engine.
void askScriptLater(void* enginePage, const QSharedPointer<ScriptController>& controller) noexcept {
    if (!controller)
        return;
    try {
        const Taken* page = takenFor(enginePage);
        const std::optional<ScriptQuestion::Kind> kind = kindOf(controller->type());
        if (!page || !kind) {
            controller->reject();
            return;
        }
        QSharedPointer<ScriptController> kept = controller;
        auto* question = new ScriptQuestion(
            *kind, controller->securityOrigin(), controller->message(), controller->defaultPrompt(),
            [kept](bool accepted, const QString& text) {
                if (!accepted) {
                    kept->reject();
                    return;
                }
                kept->textProvided(text);
                kept->accept();
            },
            page->page);
        QObject::connect(controller.data(), SIGNAL(dialogCloseRequested()), question,
                         SLOT(withdraw()));
        // Called from a copy: the handler may make or end pages, which changes the table.
        const auto handler = page->handlers.script;
        handler(question);
    } catch (const std::exception& e) {
        report(e.what());
        controller->reject();
    }
}

void askSignInLater(void* enginePage, const QSharedPointer<SignInController>& controller) noexcept {
    if (!controller)
        return;
    try {
        const Taken* page = takenFor(enginePage);
        if (!page) {
            controller->reject();
            return;
        }
        QSharedPointer<SignInController> kept = controller;
        const bool proxy = controller->isProxy();
        const QString host = proxy ? controller->host() : controller->url().host();
        auto* question = new SignInQuestion(
            host.isEmpty() ? controller->host() : host, controller->realm(), proxy,
            [kept](bool accepted, const QString& user, const QString& password) {
                if (accepted)
                    kept->accept(user, password);
                else
                    kept->reject();
            },
            page->page);
        // Called from a copy: the handler may make or end pages, which changes the table.
        const auto handler = page->handlers.signIn;
        handler(question);
    } catch (const std::exception& e) {
        report(e.what());
        controller->reject();
    }
}

void askFilesLater(void* enginePage, const QSharedPointer<FilesController>& controller) noexcept {
    if (!controller)
        return;
    try {
        const Taken* page = takenFor(enginePage);
        const int mode = controller->mode();
        if (!page || mode < QWebEnginePage::FileSelectOpen ||
            mode > QWebEnginePage::FileSelectUploadFolder) {
            controller->rejected();
            return;
        }
        QSharedPointer<FilesController> kept = controller;
        auto* question = new FileQuestion(
            static_cast<QWebEnginePage::FileSelectionMode>(mode),
            [kept](const QStringList& files) {
                if (files.isEmpty())
                    kept->rejected();
                else
                    kept->accepted(files);
            },
            page->page);
        // Called from a copy: the handler may make or end pages, which changes the table.
        const auto handler = page->handlers.files;
        handler(question);
    } catch (const std::exception& e) {
        report(e.what());
        controller->rejected();
    }
}

// The engine's table of the page's functions, copied with the three questions replaced; the same
// copy serves every page, for the life of the process. Empty when this build of the engine does
// not look exactly as expected.
struct Table {
    const void* const* original = nullptr; // where a page's table pointer points
    std::vector<const void*> replaced;
};

const Table& table() {
    static const Table made = [] {
        Table t;
        void* symbol = dlsym(RTLD_DEFAULT, tableSymbol);
        Dl_info info;
        void* found = nullptr;
        if (!symbol || !dladdr1(symbol, &info, &found, RTLD_DL_SYMENT) || !found)
            return t;
        const auto* entry = static_cast<const ElfW(Sym)*>(found);
        if (entry->st_size < 3 * sizeof(void*))
            return t;
        const auto* entries = static_cast<const void* const*>(symbol);
        const std::size_t count = entry->st_size / sizeof(void*);
        // The table begins with its offset and type information; a page points past them.
        std::vector<const void*> copy(entries, entries + count);
        const struct {
            const char* symbol;
            const void* replacement;
        } questions[] = {{scriptSymbol, reinterpret_cast<const void*>(&askScriptLater)},
                         {signInSymbol, reinterpret_cast<const void*>(&askSignInLater)},
                         {filesSymbol, reinterpret_cast<const void*>(&askFilesLater)}};
        for (const auto& question : questions) {
            const void* engine = dlsym(RTLD_DEFAULT, question.symbol);
            if (!engine)
                return t;
            std::size_t matches = 0;
            for (std::size_t i = 2; i < count; ++i) {
                if (copy[i] == engine) {
                    copy[i] = question.replacement;
                    ++matches;
                }
            }
            if (matches != 1)
                return t;
        }
        t.original = entries + 2;
        t.replaced = std::move(copy);
        return t;
    }();
    return made;
}

} // namespace

namespace answeredlater {

bool take(QWebEnginePage& page, Handlers handlers) {
    void* enginePage = enginePageOf(page);
    const Table& replaced = table();
    if (!enginePage || replaced.replaced.empty() || !handlers.script || !handlers.signIn ||
        !handlers.files)
        return false;
    auto* pointer = static_cast<const void* const**>(enginePage);
    // Only the engine's own page, not a kind of it the engine might make one day.
    if (*pointer != replaced.original && *pointer != replaced.replaced.data() + 2)
        return false;
    taken().insert(enginePage, Taken{&page, std::move(handlers)});
    *pointer = replaced.replaced.data() + 2;
    return true;
}

void forget(QWebEnginePage& page) {
    void* enginePage = enginePageOf(page);
    if (!enginePage || !taken().remove(enginePage))
        return;
    // The table stays replaced: a question that still comes is answered no, as for any page
    // whose questions are not taken.
    qDeleteAll(page.findChildren<PageRequest*>(Qt::FindDirectChildrenOnly));
}

} // namespace answeredlater
