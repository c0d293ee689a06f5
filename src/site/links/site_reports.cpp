/*
 * Builds the handlers' new-window report from the engine's request; an empty address stays absent.
 */
#include "site/links/site_reports.h"

#include <QWebEngineNewWindowRequest>

NewWindowReport NewWindowReport::from(const QWebEngineNewWindowRequest& request) {
    NewWindowReport report;
    if (!request.requestedUrl().isEmpty())
        report.url = request.requestedUrl();
    return report;
}
