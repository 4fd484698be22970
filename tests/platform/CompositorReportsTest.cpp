// What the compositors tell of their active window, read into one shape: our KWin script's
// reports and sway's tree.

#include "platform/kde/KWinWindowWatcher.h"
#include "platform/wlroots/ForeignToplevelWatcher.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

struct ReportCase {
    const char* name;
    const char* json;
    std::optional<CompositorWindow> expected;
};

TEST(KWinScriptReport, ReadsEachFieldAndRejectsWhatNamesNoWindow)
{
    const QList<ReportCase> cases = {
        {"whole", R"({"desktopFile":"org.kde.kate","windowClass":"kate","pid":77,"title":"메모.txt","x":10,"y":20,"width":300,"height":200})",
         CompositorWindow {QStringLiteral("org.kde.kate"), QStringLiteral("kate"), 77, QStringLiteral("메모.txt"), QRectF(10, 20, 300, 200)}},
        {"no frame when it has no size", R"({"windowClass":"xterm","pid":5,"title":"sh","x":0,"y":0,"width":0,"height":0})",
         CompositorWindow {QString(), QStringLiteral("xterm"), 5, QStringLiteral("sh"), std::nullopt}},
        {"no active window", "{}", std::nullopt},
        {"not JSON", "window", std::nullopt},
        {"a list", "[1,2]", std::nullopt},
        {"only a title", R"({"title":"가짜"})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWinWindowWatcher::parseReport(QString::fromUtf8(c.json)), c.expected) << c.name;
}

TEST(SwayTree, FindsTheFocusedWindowAmongNestedAndFloatingNodes)
{
    const QByteArray tiled = R"({"nodes":[{"type":"output","nodes":[{"type":"workspace","focused":false,"nodes":[
        {"type":"con","focused":false,"pid":10,"app_id":"foot","name":"셸","rect":{"x":0,"y":0,"width":640,"height":800}},
        {"type":"con","focused":true,"pid":11,"app_id":"org.gnome.gedit","name":"메모","rect":{"x":640,"y":0,"width":640,"height":800}}
    ]}]}]})";
    EXPECT_EQ(ForeignToplevelWatcher::focusedSwayNode(tiled),
              (CompositorWindow {QString(), QStringLiteral("org.gnome.gedit"), 11, QStringLiteral("메모"), QRectF(640, 0, 640, 800)}));

    const QByteArray floatingX11 = R"({"nodes":[{"nodes":[{"type":"workspace","nodes":[],"floating_nodes":[
        {"type":"floating_con","focused":true,"pid":12,"app_id":null,"window_properties":{"class":"XTerm"},"name":"xterm","rect":{"x":5,"y":6,"width":7,"height":8}}
    ]}]}]})";
    EXPECT_EQ(ForeignToplevelWatcher::focusedSwayNode(floatingX11),
              (CompositorWindow {QString(), QStringLiteral("XTerm"), 12, QStringLiteral("xterm"), QRectF(5, 6, 7, 8)}));

    // A focused workspace (nothing open on it) is no window.
    EXPECT_EQ(ForeignToplevelWatcher::focusedSwayNode(R"({"nodes":[{"type":"workspace","focused":true,"nodes":[]}]})"), std::nullopt);
    EXPECT_EQ(ForeignToplevelWatcher::focusedSwayNode("not json"), std::nullopt);
}

} // namespace
} // namespace corvel
