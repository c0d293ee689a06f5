#pragma once

#include <QWebEnginePage>

#include <functional>

// The site's engine page. It lets its owner look at every navigation before the engine acts on it
// and refuse it: an address of a scheme the engine does not open itself would otherwise be handed
// to the system by the engine, without a word to the program.
class SiteEnginePage final : public QWebEnginePage {
    Q_OBJECT
public:
    // Answers whether the engine may go on with the navigation.
    using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;

    SiteEnginePage(QWebEngineProfile* profile, QObject* parent);

    void setNavigationFilter(NavigationFilter filter);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    NavigationFilter m_filter;
};
