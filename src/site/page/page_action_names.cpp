/*
 * Sets Arabic texts on a page's context-menu actions from a fixed table of action and UTF-16 text
 * pairs, one action at a time.
 */
#include "site/page/page_action_names.h"

#include <QAction>
#include <QWebEnginePage>

#include <utility>

namespace pageactions {

void nameInArabic(QWebEnginePage* page) {
    using Action = QWebEnginePage::WebAction;
    // Static, so the table is built once per process and shared by every page; u literals are
    // UTF-16, which fromUtf16 reads as they are. The three ways of opening a link elsewhere share
    // one text, so the menu names them alike.
    static const std::pair<Action, const char16_t*> names[] = {
        {QWebEnginePage::Back, u"رجوع"},
        {QWebEnginePage::Forward, u"تقدّم"},
        {QWebEnginePage::Stop, u"إيقاف التحميل"},
        {QWebEnginePage::Reload, u"إعادة التحميل"},
        {QWebEnginePage::ReloadAndBypassCache, u"إعادة التحميل من الموقع"},
        {QWebEnginePage::Cut, u"قص"},
        {QWebEnginePage::Copy, u"نسخ"},
        {QWebEnginePage::Paste, u"لصق"},
        {QWebEnginePage::PasteAndMatchStyle, u"لصق بتنسيق المكان"},
        {QWebEnginePage::Undo, u"تراجع"},
        {QWebEnginePage::Redo, u"إعادة"},
        {QWebEnginePage::SelectAll, u"تحديد الكل"},
        {QWebEnginePage::Unselect, u"إلغاء التحديد"},
        {QWebEnginePage::OpenLinkInThisWindow, u"فتح الرابط هنا"},
        {QWebEnginePage::OpenLinkInNewWindow, u"فتح الرابط في المتصفح"},
        {QWebEnginePage::OpenLinkInNewTab, u"فتح الرابط في المتصفح"},
        {QWebEnginePage::OpenLinkInNewBackgroundTab, u"فتح الرابط في المتصفح"},
        {QWebEnginePage::CopyLinkToClipboard, u"نسخ عنوان الرابط"},
        {QWebEnginePage::DownloadLinkToDisk, u"تنزيل الرابط"},
        {QWebEnginePage::CopyImageToClipboard, u"نسخ الصورة"},
        {QWebEnginePage::CopyImageUrlToClipboard, u"نسخ عنوان الصورة"},
        {QWebEnginePage::DownloadImageToDisk, u"تنزيل الصورة"},
        {QWebEnginePage::CopyMediaUrlToClipboard, u"نسخ عنوان المقطع"},
        {QWebEnginePage::ToggleMediaControls, u"إظهار أدوات التشغيل"},
        {QWebEnginePage::ToggleMediaLoop, u"تكرار"},
        {QWebEnginePage::ToggleMediaPlayPause, u"تشغيل أو إيقاف مؤقت"},
        {QWebEnginePage::ToggleMediaMute, u"كتم الصوت"},
        {QWebEnginePage::DownloadMediaToDisk, u"تنزيل المقطع"},
        {QWebEnginePage::ExitFullScreen, u"الخروج من ملء الشاشة"},
        {QWebEnginePage::SavePage, u"حفظ الصفحة"},
    };
    // action() creates a page's action the first time it is asked for, so this call creates every
    // listed action; calling it again only sets the same texts.
    for (const auto& [action, name] : names)
        page->action(action)->setText(QString::fromUtf16(name));
}

} // namespace pageactions
