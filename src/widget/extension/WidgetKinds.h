#pragma once

#include "widget/extension/WidgetFamily.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// One kind of desktop widget as the gallery offers it.
struct WidgetKindInfo {
    WidgetKind kind = WidgetKind::focus;
    QString id; // stable: a placed widget is bound to it
    QString name;
    QString description;
    QList<WidgetFamily> families;
};

// Focus, today, overview, in this order.
const QList<WidgetKindInfo>& widgetKinds();
const WidgetKindInfo& widgetKindInfo(WidgetKind kind);
std::optional<WidgetKind> widgetKindFromId(QStringView id);
bool widgetKindSupports(WidgetKind kind, WidgetFamily family);

QString toWire(WidgetFamily family);
std::optional<WidgetFamily> widgetFamilyFromWire(QStringView text);
// The size's name in the widget's menu and the gallery.
QString widgetFamilyLabel(WidgetFamily family);

} // namespace corvel
