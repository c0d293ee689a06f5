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
        // The engine has no picker of a window or a part: the whole screen is shared, and the
        // question says so.
        {P::DesktopVideoCapture, QStringLiteral("screen"),
         QStringLiteral("مشاركة شاشتك كاملة بكل ما يظهر عليها")},
        {P::DesktopAudioVideoCapture, QStringLiteral("screen-audio"),
         QStringLiteral("مشاركة شاشتك كاملة بكل ما يظهر عليها مع صوت الجهاز")},
    }};
    for (const PermissionFeature& row : table)
        if (row.feature == feature)
            return row;
    static const PermissionFeature unknown{static_cast<QWebEnginePage::Feature>(-1), QString(),
                                           QStringLiteral("إذن غير معروف")};
    return unknown;
}

} // namespace permissionfeatures
