#include "ui/QmlModule.h"

#include "ui/ApplicationLook.h"
#include "ui/PretendardFont.h"
#include "ui/QmlNetworkWall.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qfont_p.h>

#include <malloc.h>

namespace corvel {

namespace {
const QString modulePrefix = QStringLiteral("qrc:/qt/qml/CorvelFocus/");
const QString importPath = QStringLiteral("qrc:/qt/qml");
} // namespace

QUrl qmlUrl(const QString& pathUnderSrc)
{
    return QUrl(modulePrefix + pathUnderSrc);
}

void prepareQmlEngineWithoutControls(QQmlEngine& engine)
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
}

void releaseClosedWindowsMemory()
{
    // Qt's font cache keeps every face and size that text was shaped in, with its shaping
    // tables and glyphs, while it stays small; windows still open make theirs again.
    QFontCache::instance()->clear();
    malloc_trim(0);
    releaseBundledFontPages();
}

void releaseClosedWindow(QWindow* window, QQmlEngine& engine)
{
    QObject::connect(window, &QObject::destroyed, &engine, [e = &engine] {
        QTimer::singleShot(0, e, [e] {
            e->collectGarbage();
            e->trimComponentCache();
            releaseClosedWindowsMemory();
        });
    });
    window->deleteLater();
}

} // namespace corvel
