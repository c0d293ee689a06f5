/*
 * Stores permission answers per (site, feature name) in a map, loaded once from a JSON file, and
 * writes the whole map back after each change. The load starts in the constructor on the
 * one-thread pool m_disk; answers() blocks on it the first time it is needed, so every reader and
 * writer goes through answers() rather than m_answers. Features asked each time bypass the file
 * and live in m_thisRun, which holds only denials. The load and all saves run on m_disk in the
 * order they were submitted, and the destructor waits for them to finish.
 */
#include "site/permissions/permission_memory.h"

#include "site/permissions/permission_features.h"
#include "site/web_address.h"
#include "toolkit/async.h"
#include "toolkit/profile_file.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineProfile>

#include <cstdio>
#include <stdexcept>

namespace {

// Gives the feature's stored name, or none for a feature with an empty key, which is then neither
// looked up nor stored.
std::optional<QString> featureName(QWebEnginePage::Feature feature) {
    const QString& key = permissionfeatures::of(feature).key;
    return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

// Answers are keyed by the site webaddress::siteOf gives, so origins that map to the same site
// share one answer.
QString originKey(const QUrl& origin) {
    return webaddress::siteOf(origin).toString();
}

} // namespace

PermissionMemory::PermissionMemory(QString file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file)) {
    // A single thread keeps the load ahead of the first save, and each save after the one before.
    m_disk.setMaxThreadCount(1);
    if (m_file.isEmpty()) {
        // With no file the map is empty and ready at once, so answers() never waits on m_loading,
        // which stays unset.
        m_answers.emplace();
        return;
    }
    m_loading = onWorker([file = m_file] { return read(file); }, &m_disk);
}

PermissionMemory::~PermissionMemory() {
    m_disk.waitForDone();
}

QString PermissionMemory::fileFor(const QWebEngineProfile& profile) {
    // Off-the-record profiles and profiles without a storage path get an empty name, which makes
    // the memory last for this run only.
    if (profile.isOffTheRecord() || profile.persistentStoragePath().isEmpty())
        return {};
    return profile.persistentStoragePath() + QStringLiteral("/permissions.json");
}

PermissionMemory::Answers& PermissionMemory::answers() {
    // Read at start, off this thread; a question that comes sooner waits for the few
    // microseconds the file takes.
    if (!m_answers)
        m_answers = m_loading.result();
    return *m_answers;
}

std::optional<bool> PermissionMemory::answer(const QUrl& origin, QWebEnginePage::Feature feature) {
    const std::optional<QString> name = featureName(feature);
    if (!name)
        return std::nullopt;
    // Features asked each time are looked up only in m_thisRun, so a no there holds for this run
    // and a yes is never found.
    const Answers& known = permissionfeatures::of(feature).askedEachTime ? m_thisRun : answers();
    const auto it = known.find({originKey(origin), *name});
    if (it == known.end())
        return std::nullopt;
    return it->second;
}

void PermissionMemory::remember(const QUrl& origin, QWebEnginePage::Feature feature, bool allowed) {
    const std::optional<QString> name = featureName(feature);
    if (!name)
        return;
    if (permissionfeatures::of(feature).askedEachTime) {
        // A yes removes any earlier no, so the next request is asked again; a no is kept in memory
        // only.
        if (allowed)
            m_thisRun.erase({originKey(origin), *name});
        else
            m_thisRun[{originKey(origin), *name}] = false;
        return;
    }
    // This overwrites any earlier answer for the same site and feature, then rewrites the whole
    // file.
    answers()[{originKey(origin), *name}] = allowed;
    save();
}

// This also waits for the load, as it goes through answers().
bool PermissionMemory::isEmpty() {
    return answers().empty() && m_thisRun.empty();
}

void PermissionMemory::forgetAll() {
    // Both maps are cleared and an empty list is written, so the file keeps no answers afterwards.
    m_thisRun.clear();
    answers().clear();
    save();
}

void PermissionMemory::save() {
    if (m_file.isEmpty())
        return;
    QJsonArray list;
    // The list follows the map's order, sorted by site and then by feature name, so the same
    // answers always give the same file.
    for (const auto& [key, allowed] : answers())
        list.append(QJsonObject{
            {QStringLiteral("origin"), key.first},
            {QStringLiteral("feature"), key.second},
            {QStringLiteral("allowed"), allowed},
        });
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("answers"), list}})
                                .toJson(QJsonDocument::Indented);
    // Nobody waits for the write: the pool keeps the order, and the destructor waits for the end.
    (void)onWorker(
        [file = m_file, json] {
            // A failed write is reported and dropped; the in-memory answer still holds for the
            // rest of the run.
            try {
                write(file, json);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "Permission answers not saved: %s\n", e.what());
            }
        },
        &m_disk);
}

PermissionMemory::Answers PermissionMemory::read(const QString& file) {
    auto ignore = [&](const QString& why) {
        std::fprintf(stderr, "Ignoring %s: %s\n", qPrintable(QDir::toNativeSeparators(file)),
                     qPrintable(why));
        return Answers();
    };
    // 4 << 20 bytes, 4 MiB, is the largest file read.
    constexpr qint64 maxBytes = 4 << 20;
    const std::optional<QByteArray> json = profilefile::read(file, maxBytes);
    // When profilefile::read returns nothing, the memory starts empty with no message from this
    // function.
    if (!json)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*json, &error);
    // Text that is not JSON is reported with the parser's error and ignored as a whole.
    if (document.isNull())
        return ignore(error.errorString());
    if (!document.isObject() || !document.object().value(QStringLiteral("answers")).isArray())
        return ignore(QStringLiteral("no list of answers"));
    // A damaged answer is left out; the others are kept.
    Answers answers;
    int damaged = 0;
    for (const QJsonValue& value : document.object().value(QStringLiteral("answers")).toArray()) {
        // A value that is not an object gives an empty object, whose missing fields count it as
        // damaged.
        const QJsonObject entry = value.toObject();
        const QJsonValue origin = entry.value(QStringLiteral("origin"));
        const QJsonValue feature = entry.value(QStringLiteral("feature"));
        const QJsonValue allowed = entry.value(QStringLiteral("allowed"));
        if (!origin.isString() || !feature.isString() || !allowed.isBool()) {
            ++damaged;
            continue;
        }
        // An answer about sharing the screen, kept before it was asked each time, holds no more.
        if (const PermissionFeature* row = permissionfeatures::named(feature.toString());
            row && row->askedEachTime)
            continue;
        // A later entry for the same site and feature replaces an earlier one.
        answers[{origin.toString(), feature.toString()}] = allowed.toBool();
    }
    if (damaged > 0)
        std::fprintf(stderr, "Ignoring %d answer(s) of %s without origin, feature or choice\n",
                     damaged, qPrintable(QDir::toNativeSeparators(file)));
    return answers;
}

void PermissionMemory::write(const QString& file, const QByteArray& json) {
    // Turns the error text from profilefile into an exception carrying the file's path, which the
    // save task catches and prints.
    if (const QString error = profilefile::write(file, json); !error.isEmpty())
        throw std::runtime_error(
            (QDir::toNativeSeparators(file) + QStringLiteral(": ") + error).toStdString());
}
