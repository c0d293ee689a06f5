#include "site/capture/page_captures.h"

#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// How often the program asks while a capture may run, and how long after a grant the page may
// take to get its tracks.
constexpr int pollMs = 400;
constexpr int graceMs = 3000;

// In every frame's own world, before the page's scripts: the tracks the page gets from the
// capture calls, followed with the engine's own functions taken before the page can replace
// them. The answer to a question about what is live covers the frame and the frames of its site
// inside it; so does the order to stop.
const char* pageScript() {
    return R"JS((function () {
  'use strict';
  if (typeof MediaStreamTrack !== 'function' || typeof MediaDevices !== 'function') return;
  const apply = Reflect.apply;
  const getter = (proto, name) => Object.getOwnPropertyDescriptor(proto, name).get;
  const kindOf = getter(MediaStreamTrack.prototype, 'kind');
  const stateOf = getter(MediaStreamTrack.prototype, 'readyState');
  const stopTrack = MediaStreamTrack.prototype.stop;
  const cloneTrack = MediaStreamTrack.prototype.clone;
  const tracksOf = MediaStream.prototype.getTracks;
  const cloneStream = MediaStream.prototype.clone;
  const then = Promise.prototype.then;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const Plain = Event, Custom = CustomEvent, define = Object.defineProperty;
  const mediaDevicesOf = getter(Navigator.prototype, 'mediaDevices');
  const frame = window, doc = document;
  const tracks = [], kinds = []; // a track and what it captures: 1 screen, 2 camera, 4 microphone

  const follow = (track, kind) => { tracks[tracks.length] = track; kinds[kinds.length] = kind; };
  const kindOfTrack = (track) => {
    for (let i = 0; i < tracks.length; i++) if (tracks[i] === track) return kinds[i];
    return 0;
  };
  const followStream = (stream, screen) => {
    const list = apply(tracksOf, stream, []);
    for (let i = 0; i < list.length; i++)
      follow(list[i], screen ? 1 : apply(kindOf, list[i], []) === 'video' ? 2 : 4);
    return stream;
  };
  const replace = (proto, name, make) => {
    const original = proto[name];
    if (typeof original !== 'function') return;
    define(proto, name, {value: make(original), writable: true, configurable: true, enumerable: true});
  };
  for (const [name, screen] of [['getUserMedia', false], ['getDisplayMedia', true]])
    replace(MediaDevices.prototype, name, (original) => ({[name](constraints) {
      return apply(then, apply(original, this, arguments), [(s) => followStream(s, screen)]);
    }})[name]);
  const getUserMedia = MediaDevices.prototype.getUserMedia;
  for (const name of ['webkitGetUserMedia', 'getUserMedia'])
    replace(Navigator.prototype, name, () => ({[name](constraints, done, failed) {
      apply(then, apply(getUserMedia, apply(mediaDevicesOf, this, []), [constraints]), [done, failed]);
    }})[name]);
  replace(MediaStreamTrack.prototype, 'clone', () => ({clone() {
    const copy = apply(cloneTrack, this, []);
    const kind = kindOfTrack(this);
    if (kind) follow(copy, kind);
    return copy;
  }}).clone);
  replace(MediaStream.prototype, 'clone', () => ({clone() {
    const from = apply(tracksOf, this, []);
    const copy = apply(cloneStream, this, []);
    const to = apply(tracksOf, copy, []);
    for (let i = 0; i < from.length && i < to.length; i++) {
      const kind = kindOfTrack(from[i]);
      if (kind) follow(to[i], kind);
    }
    return copy;
  }}).clone);

  // The frames of the site inside this one, whose documents this frame can reach.
  const inner = (each) => {
    const count = frame.length;
    for (let i = 0; i < count; i++) {
      try { each(frame[i].document); } catch (e) { /* another site's */ }
    }
  };
  apply(listen, doc, ['tessarine-capture-query', () => {
    let bits = 0;
    for (let i = 0; i < tracks.length; i++)
      if (apply(stateOf, tracks[i], []) === 'live') bits |= kinds[i];
    inner((d) => {
      const hear = (e) => { if (typeof e.detail === 'number') bits |= e.detail; };
      apply(listen, d, ['tessarine-capture-answer', hear]);
      apply(dispatch, d, [new Custom('tessarine-capture-query')]);
      apply(unlisten, d, ['tessarine-capture-answer', hear]);
    });
    apply(dispatch, doc, [new Custom('tessarine-capture-answer', {detail: bits})]);
  }]);
  apply(listen, doc, ['tessarine-capture-stop', () => {
    for (let i = 0; i < tracks.length; i++) {
      if (apply(stateOf, tracks[i], []) !== 'live') continue;
      apply(stopTrack, tracks[i], []);
      apply(dispatch, tracks[i], [new Plain('ended')]);
    }
    inner((d) => apply(dispatch, d, [new Custom('tessarine-capture-stop')]));
  }]);
})();)JS";
}

// From the program's world: what the main frame's script answers, or -1 without an answer.
const char* askScript() {
    return R"JS((function () {
  let bits = -1;
  const hear = (e) => { if (typeof e.detail === 'number') bits = e.detail; };
  document.addEventListener('tessarine-capture-answer', hear);
  document.dispatchEvent(new CustomEvent('tessarine-capture-query'));
  document.removeEventListener('tessarine-capture-answer', hear);
  return bits;
})())JS";
}

const char* stopScript() {
    return "document.dispatchEvent(new CustomEvent('tessarine-capture-stop'))";
}

} // namespace

PageCaptures::PageCaptures(QWebEnginePage* page)
    : QObject(page)
    , m_page(page) {
    QWebEngineScript script;
    script.setName(QStringLiteral("tessarine-captures"));
    script.setSourceCode(QString::fromLatin1(pageScript()));
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
    m_polling.setInterval(pollMs);
    connect(&m_polling, &QTimer::timeout, this, &PageCaptures::ask);
}

PageCaptures::Kinds PageCaptures::live() const {
    return m_live;
}

PageCaptures::Kinds PageCaptures::of(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
        return Kind::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return Kind::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return Kinds(Kind::Camera) | Kind::Microphone;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return Kind::Screen;
    default:
        return {};
    }
}

void PageCaptures::granted(QWebEnginePage::Feature feature) {
    const Kinds kinds = of(feature);
    if (!kinds)
        return;
    m_granted |= kinds;
    m_grace.start();
    show(m_live | kinds);
    m_polling.start();
}

void PageCaptures::stopAll() {
    m_stopping = true;
    m_granted = {};
    m_page->runJavaScript(QString::fromLatin1(stopScript()), QWebEngineScript::ApplicationWorld);
    ask();
}

void PageCaptures::ask() {
    QPointer<PageCaptures> self(this);
    m_page->runJavaScript(QString::fromLatin1(askScript()), QWebEngineScript::ApplicationWorld,
                          [self](const QVariant& answer) {
                              if (self)
                                  self->onAnswer(answer.isValid() ? answer.toInt() : -1);
                          });
}

void PageCaptures::onAnswer(int bits) {
    const bool inGrace = m_grace.isValid() && m_grace.elapsed() < graceMs;
    if (m_stopping) {
        m_stopping = false;
        // Still live, or no answer: the page keeps its captures from the script; a new load of
        // the page ends every one.
        if (bits != 0) {
            m_page->triggerAction(QWebEnginePage::Reload);
            show({});
            m_polling.stop();
            return;
        }
    }
    Kinds now;
    if (bits < 0)
        now = m_live | m_granted; // no answer: what may be captured stays shown
    else
        now = Kinds::fromInt(bits) | (inGrace ? m_granted : Kinds());
    if (!inGrace)
        m_granted = {};
    show(now);
    if (!now && !inGrace)
        m_polling.stop();
}

void PageCaptures::show(Kinds now) {
    if (now == m_live)
        return;
    m_live = now;
    emit liveChanged(m_live);
}
