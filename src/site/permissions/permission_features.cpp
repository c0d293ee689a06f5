#include "site/permissions/permission_features.h"

#include <array>

namespace permissionfeatures {

const PermissionFeature& of(QWebEnginePage::Feature feature) {
    using P = QWebEnginePage;
    static const std::array<PermissionFeature, 8> table{{
        {P::Geolocation, QStringLiteral("geolocation"), QStringLiteral("معرفة موقعك الجغرافي")},
        {P::Notifications, QStringLiteral("notifications"), QStringLiteral("عرض الإشعارات")},
        {P::MediaAudioCapture, QStringLiteral("microphone"), QStringLiteral("استخدام الميكروفون")},
        {P::MediaVideoCapture, QStringLiteral("camera"), QStringLiteral("استخدام الكاميرا")},
        {P::MediaAudioVideoCapture, QStringLiteral("camera-microphone"),
         QStringLiteral("استخدام الكاميرا والميكروفون")},
        {P::MouseLock, QStringLiteral("pointer-lock"), QStringLiteral("التحكم في مؤشر الفأرة")},
        {P::DesktopVideoCapture, QString(), QStringLiteral("مشاركة الشاشة")},
        {P::DesktopAudioVideoCapture, QString(), QStringLiteral("مشاركة الشاشة والصوت")},
    }};
    for (const PermissionFeature& row : table)
        if (row.feature == feature)
            return row;
    static const PermissionFeature unknown{feature, QString(), QStringLiteral("إذن غير معروف")};
    return unknown;
}

} // namespace permissionfeatures
