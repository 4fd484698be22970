#include "QmlScene.h"

#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;

namespace {

constexpr const char* texts = R"(
import QtQuick
Column {
    property string first: "오늘 3시간 5분 집중했어요"
    Text { text: parent.first; font.pixelSize: 15 }
    Text { text: "Email the team 예산 검토"; font.pixelSize: 22; font.weight: Font.Bold }
    Text { text: "지금 집중 7"; font.pixelSize: 11; font.weight: Font.DemiBold }
}
)";

} // namespace

// Closing a window empties the font cache; the windows left open shape their text again with
// faces made anew, and it must look as it did.
TEST(ReleaseClosedWindow, AWindowLeftOpenDrawsItsTextTheSameAfterAnotherClosed)
{
    QmlScene scene;
    QQuickItem* open = scene.loadText(texts);
    ASSERT_TRUE(open);
    scene.settle();
    const QImage before = scene.grab();

    // Another window, with text in sizes and weights of its own, shown and closed.
    QQmlComponent component(&scene.engine());
    component.setData(R"(
import QtQuick
Window {
    width: 300; height: 200; visible: true
    Column {
        Text { text: "위젯 추가"; font.pixelSize: 17; font.weight: Font.Medium }
        Text { text: "작게 중간 크게"; font.pixelSize: 13 }
        Text { text: "3시간 5분"; font.pixelSize: 28; font.weight: Font.Bold }
    }
})", QUrl());
    QPointer<QQuickWindow> other = qobject_cast<QQuickWindow*>(component.create());
    ASSERT_TRUE(other) << component.errorString().toStdString();
    scene.settle();
    other->close();
    releaseClosedWindow(other, scene.engine());
    for (int i = 0; i < 10 && other; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(other);
    QCoreApplication::processEvents(); // the release runs a turn after the window is gone

    // The open window lays its text out again.
    open->setProperty("first", QStringLiteral("다른 글"));
    scene.settle();
    open->setProperty("first", QStringLiteral("오늘 3시간 5분 집중했어요"));
    scene.settle();
    EXPECT_EQ(scene.grab(), before);
}
