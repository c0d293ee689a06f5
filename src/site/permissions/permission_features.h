#pragma once

#include <QString>
#include <QWebEnginePage>

// The features a page may ask permission for, in one table: how an answer is stored and what the
// user is asked.
struct PermissionFeature {
    QWebEnginePage::Feature feature;
    // The feature's name in the remembered answers; empty for one never remembered.
    QString key;
    // What the site asks for, as the question says it ("الإذن بـ<text>").
    QString text;
    // Asked at every request, as sharing the screen is: a yes holds for that request only, a no
    // for the rest of the run (a page asking again and again is not asked again), never kept on
    // disk.
    bool askedEachTime = false;
};

namespace permissionfeatures {

// The row of a feature; a feature the table does not know is asked about as an unknown
// permission and never remembered.
const PermissionFeature& of(QWebEnginePage::Feature feature);

// The row of the feature stored under that name; none for a name no row has.
const PermissionFeature* named(const QString& key);

} // namespace permissionfeatures
