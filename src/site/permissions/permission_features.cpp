/*
 * Holds the one table of permission features, built on first use, and looks rows up either by
 * engine feature or by stored name. Both lookups scan the eight rows in order. An unknown feature
 * gets a shared fallback row whose empty key marks it as never remembered.
 */
#include "site/permissions/permission_features.h"

#include <array>

namespace permissionfeatures {

namespace {

// The function-local static is built on the first call and reused by every later one.
const std::array<PermissionFeature, 8>& table() {
    using P = QWebEnginePage;
    static const std::array<PermissionFeature, 8> rows{{
        {P::Geolocation, QStringLiteral("geolocation"), QStringLiteral("معرفة موقعك الجغرافي")},
        {P::Notifications, QStringLiteral("notifications"), QStringLiteral("عرض الإشعارات")},
        {P::MediaAudioCapture, QStringLiteral("microphone"), QStringLiteral("استخدام الميكروفون")},
        {P::MediaVideoCapture, QStringLiteral("camera"), QStringLiteral("استخدام الكاميرا")},
        {P::MediaAudioVideoCapture, QStringLiteral("camera-microphone"),
         QStringLiteral("استخدام الكاميرا والميكروفون")},
        {P::MouseLock, QStringLiteral("pointer-lock"), QStringLiteral("التحكم في مؤشر الفأرة")},
        // The engine has no picker of a window or a part: the whole screen is shared, and the
        // question says so, each time a page asks.
        {P::DesktopVideoCapture, QStringLiteral("screen"),
         QStringLiteral("مشاركة شاشتك كاملة بكل ما يظهر عليها"), true},
        {P::DesktopAudioVideoCapture, QStringLiteral("screen-audio"),
         QStringLiteral("مشاركة شاشتك كاملة بكل ما يظهر عليها مع صوت الجهاز"), true},
    }};
    return rows;
}

} // namespace

const PermissionFeature& of(QWebEnginePage::Feature feature) {
    for (const PermissionFeature& row : table())
        if (row.feature == feature)
            return row;
    // A feature value of -1 is matched by no row, and the empty key keeps this fallback out of the
    // memory.
    static const PermissionFeature unknown{static_cast<QWebEnginePage::Feature>(-1), QString(),
                                           QStringLiteral("إذن غير معروف")};
    return unknown;
}

const PermissionFeature* named(const QString& key) {
    // An empty name matches nothing, so the fallback's empty key never resolves to a row.
    for (const PermissionFeature& row : table())
        if (!key.isEmpty() && row.key == key)
            return &row;
    return nullptr;
}

} // namespace permissionfeatures
