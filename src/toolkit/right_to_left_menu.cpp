#include "toolkit/right_to_left_menu.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The application's style, with a menu entry painted in the entry's own direction.
class MenuDirectionStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_MenuItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
};

// One style for every such menu, kept as long as the application: a widget does not own the
// style it is given.
QStyle* menuDirectionStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuDirectionStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QApplication::instance());
    }
    return style;
}

} // namespace

void makeRightToLeft(QMenu& menu) {
    menu.setLayoutDirection(Qt::RightToLeft);
    menu.setStyle(menuDirectionStyle());
}
