#include "ui/QmlModule.h"

#include "ui/ApplicationLook.h"
#include "ui/PretendardFont.h"
#include "ui/QmlNetworkWall.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qfont_p.h>

#include <malloc.h>

namespace corvel {

namespace {
const QString modulePrefix = QStringLiteral("qrc:/qt/qml/CorvelFocus/");
const QString importPath = QStringLiteral("qrc:/qt/qml");

// Qt makes the one tooltip that every `ToolTip.text` shows from the style's ToolTip, the first
// time one shows, and keeps it in this engine property (renamed in Qt 6.5, hence both). Put the
// kit's there first and the attached tooltips look like the rest of the kit.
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
} // namespace

QUrl qmlUrl(const QString& pathUnderSrc)
{
    return QUrl(modulePrefix + pathUnderSrc);
}

void prepareQmlEngine(QQmlEngine& engine, KitToolTips toolTips)
{
    // Qt.quit() and Qt.exit() of a view end the program; an engine does nothing with them itself.
    // Queued: the view that asked finishes its handler first. Once per engine.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !engine.property("_corvel_quitConnected").toBool()) {
        engine.setProperty("_corvel_quitConnected", true);
        QObject::connect(&engine, &QQmlEngine::quit, app, &QCoreApplication::quit, Qt::QueuedConnection);
        QObject::connect(&engine, &QQmlEngine::exit, app, &QCoreApplication::exit, Qt::QueuedConnection);
    }
    installApplicationLook();
    installQmlNetworkWall(engine);
    if (!engine.importPathList().contains(importPath)) engine.addImportPath(importPath);
    if (toolTips == KitToolTips::install) installKitToolTip(engine);
}

void releaseClosedWindow(QWindow* window, QQmlEngine& engine)
{
    QObject::connect(window, &QObject::destroyed, &engine, [e = &engine] {
        QTimer::singleShot(0, e, [e] {
            e->collectGarbage();
            e->trimComponentCache();
            // Qt's font cache keeps every face and size that text was shaped in, with its shaping
            // tables and glyphs, while it stays small; windows still open make theirs again.
            QFontCache::instance()->clear();
            malloc_trim(0);
            releaseBundledFontPages();
        });
    });
    window->deleteLater();
}

} // namespace corvel
