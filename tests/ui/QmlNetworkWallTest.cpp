#include "MarkupProbe.h"
#include "QmlScene.h"
#include "RunSync.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

// Even a text read as rich text, or an image address that came from data, reaches neither the
// network nor a file outside the app's resources and icon folders.
TEST(QmlNetworkWall, ViewsFetchNothingAndDrawNoFileFromElsewhere)
{
    CountingHttpServer server;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const QString local = QUrl::fromLocalFile(picture).toString();

    QmlScene scene;
    const QByteArray qml = QStringLiteral(R"(
import QtQuick
Item {
    property string web
    property string local
    Image { objectName: "boundWeb"; source: parent.web + "bound.png" }
    Image { objectName: "literalWeb"; source: "%1literal.png" }
    Image { objectName: "boundLocal"; source: parent.local }
    Image { objectName: "literalLocal"; source: "%2" }
    Image { objectName: "resource"; source: "qrc:/icons/check.svg" }
    Text { textFormat: Text.RichText; text: '<img src="' + parent.web + 'rich.png"><img src="' + parent.local + '">' }
    Text { textFormat: Text.StyledText; text: '<img src="' + parent.web + 'styled.png">' }
}
)").arg(web, local).toUtf8();
    QQuickItem* root = scene.loadText(qml, {{"web", web}, {"local", local}});
    ASSERT_NE(root, nullptr) << scene.warnings().join(u'\n').toStdString();
    scene.settle(300);
    waitUntil([] { return false; }, 300);

    EXPECT_EQ(server.connections(), 0);
    for (const char* name : {"boundWeb", "literalWeb", "boundLocal", "literalLocal"})
        EXPECT_NE(findItem(root, QString::fromLatin1(name))->property("status").toInt(), 1 /* Image.Ready */) << name;
    EXPECT_EQ(findItem(root, QStringLiteral("resource"))->property("status").toInt(), 1);
}
