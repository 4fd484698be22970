#include "ai/NodeNotice.h"
#include "ai/NodeRuntime.h"

#include "QmlScene.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;

TEST(NodeNotice, CopyInstallCommand_ReplacesTheClipboardWithTheCommandAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    NodeNotice::copyInstallCommand();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("brew install node"));
}

TEST(NodeNotice, View_LoadsForTooOldAndMissingWithoutWarnings)
{
    const struct {
        const char* name;
        NodeRuntime::Status status;
    } cases[] = {
        {"node-notice-too-old", NodeRuntime::Status::tooOld("/usr/bin/node", "v20.11.1")},
        {"node-notice-missing", NodeRuntime::Status::missing()},
    };
    for (const auto& c : cases) {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            QmlScene scene(appearance, {520, 160});
            QQuickItem* notice
                = scene.load("ai/NodeMissingNotice.qml", {{"message", c.status.userMessage().value()}, {"width", 500}});
            ASSERT_NE(notice, nullptr) << scene.warnings().join('\n').toStdString();
            scene.settle();
            EXPECT_GT(notice->height(), 60);
            EXPECT_TRUE(scene.warnings().isEmpty()) << c.name << scene.warnings().join('\n').toStdString();
            scene.screenshot(c.name);
        }
    }
}
