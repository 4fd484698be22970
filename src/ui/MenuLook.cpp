#include "ui/MenuLook.h"

#include "ui/PretendardFont.h"
#include "ui/ThemeColor.h"

#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace corvel {

namespace {

QString rgba(const QColor& c, qreal alpha = -1)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(alpha < 0 ? c.alphaF() : alpha);
}

// The marks of checkable rows: a check for an on/off row, a radio mark for one of a group, both
// in the row's text colour (the menu's style sheet leaves them to the style underneath).
class MenuMarks final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != PE_IndicatorMenuCheckMark || !item) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool enabled = item->state.testFlag(State_Enabled);
        const QColor ink = enabled ? ThemeColor::instance().primaryText() : ThemeColor::instance().disabledText();
        const QRectF box = QRectF(item->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal side = std::min<qreal>(12, std::min(box.width(), box.height()));
        const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (item->checkType == QStyleOptionMenuItem::Exclusive) {
            painter->setPen(QPen(ink, 1.2));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(mark);
            if (item->checked) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(ink);
                painter->drawEllipse(mark.adjusted(side * 0.28, side * 0.28, -side * 0.28, -side * 0.28));
            }
        } else if (item->checked) {
            painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPolyline(QPolygonF{mark.topLeft() + QPointF(side * 0.12, side * 0.55),
                                            mark.topLeft() + QPointF(side * 0.4, side * 0.82),
                                            mark.topLeft() + QPointF(side * 0.9, side * 0.2)});
        }
        painter->restore();
    }
};

void giveMarks(QMenu& menu)
{
    auto* marks = new MenuMarks();
    marks->setParent(&menu);
    menu.setStyle(marks);
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu()) giveMarks(*sub);
}

void paint(QMenu& menu)
{
    const ThemeColor& theme = ThemeColor::instance();
    QPalette palette = menu.palette();
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, theme.windowBackground());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, theme.primaryText());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, theme.disabledText());
    palette.setColor(QPalette::Disabled, QPalette::Text, theme.disabledText());
    palette.setColor(QPalette::Highlight, theme.accent());
    palette.setColor(QPalette::HighlightedText, theme.primaryText());
    menu.setPalette(palette);
    menu.setFont(pretendardFont(13));
    // Square corners: a menu window has none other where no compositor draws see-through ones.
    menu.setStyleSheet(QStringLiteral(
        "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
        "QMenu::item { padding: 6px 28px 6px 28px; border-radius: 5px; }"
        "QMenu::item:selected { background: %4; color: %2; }"
        "QMenu::item:disabled { color: %5; }"
        "QMenu::separator { height: 1px; background: %3; margin: 4px 10px; }"
        "QMenu::indicator { width: 14px; height: 14px; left: 8px; }")
        .arg(rgba(theme.windowBackground()), rgba(theme.primaryText()), rgba(theme.controlBorder()),
             rgba(theme.primaryText(), 0.07), rgba(theme.disabledText())));
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu()) paint(*sub);
}

} // namespace

void applyMenuLook(QMenu& menu)
{
    giveMarks(menu);
    paint(menu);
    QObject::connect(&ThemeColor::instance(), &ThemeColor::appearanceChanged, &menu, [&menu] { paint(menu); });
}

} // namespace corvel
