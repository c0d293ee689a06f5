#pragma once

#include <QString>
#include <QWebEnginePage>

// The features a page may ask permission for, in one table: how an answer is stored and what the
// user is asked.
struct PermissionFeature {
    QWebEnginePage::Feature feature;
    // The feature's name in the remembered answers; empty for one never remembered (what a shared
    // screen shows changes, so the user is asked each time).
    QString key;
    // What the site asks for, as the question says it ("الإذن بـ<text>").
    QString text;
};

namespace permissionfeatures {

// The row of a feature; a feature the table does not know is asked about as an unknown
// permission and never remembered.
const PermissionFeature& of(QWebEnginePage::Feature feature);

} // namespace permissionfeatures
