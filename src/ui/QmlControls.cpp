#include "ui/ApplicationLook.h"
#include "ui/QmlModule.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>

// The engines whose views use the controls module. Apart from the rest of the module's
// preparation so that a program without such views (the widget host) links no controls.

namespace corvel {

// Qt makes the one tooltip that every `ToolTip.text` shows from the style's ToolTip, the first
// time one shows, and keeps it in this engine property (renamed in Qt 6.5, hence both). Put the
// kit's there and the attached tooltips look like the rest of the kit.
void installKitToolTip(QQmlEngine& engine)
{
    const char* const names[] = {"_q_QQuickToolTip", "_q_shared_QQuickToolTip"};
    QQmlComponent component(&engine, qmlUrl(QStringLiteral("ui/PlainToolTip.qml")));
    QObject* tip = component.create();
    if (!tip) {
        qWarning() << "the kit's tooltip could not be made:" << component.errorString();
        return;
    }
    tip->setParent(&engine);
    for (const char* name : names) engine.setProperty(name, QVariant::fromValue(tip));
}

void prepareQmlEngine(QQmlEngine& engine, KitToolTip toolTip)
{
    // Before the first QML that imports QtQuick.Controls, once: later Qt refuses it.
    static const bool styleChosen = [] {
        QQuickStyle::setStyle(controlsStyleName);
        return true;
    }();
    Q_UNUSED(styleChosen);
    prepareQmlEngineWithoutControls(engine);
    if (toolTip == KitToolTip::Now) installKitToolTip(engine);
}

} // namespace corvel
