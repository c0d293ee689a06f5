#include "site/badges/unread_count.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <cmath>

namespace {

constexpr char badgeEvent[] = "tessarine-app-badge";

// In the page's own world: the badge calls (only where the engine offers them, a secure page)
// hand their number to the program's world as an event, and answer as the engine does.
QString pageWorldScript() {
    return QStringLiteral(R"JS((function () {
  if (!('setAppBadge' in navigator)) return;
  const tell = (count) => document.dispatchEvent(new CustomEvent('%1', {detail: count}));
  const setAppBadge = function (contents) {
    if (contents === undefined) { tell(-1); return Promise.resolve(); }
    const count = Number(contents);
    if (!Number.isFinite(count) || count < 0 || count > Number.MAX_SAFE_INTEGER)
      return Promise.reject(new TypeError("Failed to execute 'setAppBadge' on 'Navigator': Value is outside the 'unsigned long long' value range."));
    tell(Math.floor(count));
    return Promise.resolve();
  };
  const clearAppBadge = function () { tell(-1); return Promise.resolve(); };
  Object.defineProperty(Navigator.prototype, 'setAppBadge', {value: setAppBadge, configurable: true, writable: true});
  Object.defineProperty(Navigator.prototype, 'clearAppBadge', {value: clearAppBadge, configurable: true, writable: true});
})();)JS")
        .arg(QLatin1String(badgeEvent));
}

// In the program's own world, which the page's scripts cannot see: the events reach the program
// through the web channel.
QString programWorldScript() {
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    (void)channelScript.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channelScript.readAll()) + QStringLiteral(R"JS(
new QWebChannel(qt.webChannelTransport, function (channel) {
  document.addEventListener('%1', function (event) {
    if (typeof event.detail === 'number') channel.objects.unreadCount.setBadge(event.detail);
  });
});)JS")
                                                            .arg(QLatin1String(badgeEvent));
}

QWebEngineScript script(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setWorldId(world);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setRunsOnSubFrames(false); // the site's own counter, not an embedded frame's
    return s;
}

} // namespace

UnreadCount::UnreadCount(QWebEnginePage* page)
    : QObject(page)
    , m_channel(new QWebChannel(this)) {
    m_channel->registerObject(QStringLiteral("unreadCount"), this);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(script(QStringLiteral("tessarine-badge-page"), pageWorldScript(),
                                  QWebEngineScript::MainWorld));
    page->scripts().insert(script(QStringLiteral("tessarine-badge-program"), programWorldScript(),
                                  QWebEngineScript::ApplicationWorld));
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        m_fromTitle = countInTitle(title);
        update();
    });
    // A new document starts without a badge of its own, as the engine has it for a site.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_badgeSet = false;
        m_fromBadge.reset();
        update();
    });
}

std::optional<qint64> UnreadCount::count() const {
    return m_shown;
}

std::optional<qint64> UnreadCount::countInTitle(const QString& title) {
    static const QRegularExpression counter(QStringLiteral("^\\s*\\((\\d{1,15})\\+?\\)"));
    const QRegularExpressionMatch match = counter.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 count = match.captured(1).toLongLong();
    if (count <= 0)
        return std::nullopt;
    return count;
}

void UnreadCount::setBadge(double count) {
    // setAppBadge(0) clears the badge as clearAppBadge() does, and the title's counter counts
    // again. A page never reaches more than a number through here.
    m_badgeSet = std::isfinite(count) && count >= 1;
    m_fromBadge.reset();
    if (m_badgeSet)
        m_fromBadge = qint64(std::min(count, 1e15));
    update();
}

void UnreadCount::update() {
    const std::optional<qint64> now = m_badgeSet ? m_fromBadge : m_fromTitle;
    if (now == m_shown)
        return;
    m_shown = now;
    emit countChanged();
}
