#include "ui/QmlModule.h"

#include "ui/ApplicationLook.h"
#include "ui/QmlNetworkWall.h"

#include <QQmlEngine>

namespace corvel {

namespace {
const QString modulePrefix = QStringLiteral("qrc:/qt/qml/CorvelFocus/");
const QString importPath = QStringLiteral("qrc:/qt/qml");
} // namespace

QUrl qmlUrl(const QString& pathUnderSrc)
{
    return QUrl(modulePrefix + pathUnderSrc);
}

void prepareQmlEngine(QQmlEngine& engine)
{
    installApplicationLook();
    installQmlNetworkWall(engine);
    if (!engine.importPathList().contains(importPath)) engine.addImportPath(importPath);
}

} // namespace corvel
