#include "widget/exchange/SystemWidgetCenter.h"

#include "RunSync.h"
#include "WidgetFolderFixture.h"

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::WidgetFolderTest;

TEST_F(WidgetFolderTest, Reload_WritesAStampThatDiffersEveryTime)
{
    const WidgetFiles f = files();
    SystemWidgetCenter center(f);
    EXPECT_FALSE(f.readReloadStamp());
    center.reloadAllTimelines();
    const auto first = f.readReloadStamp();
    center.reloadAllTimelines();
    const auto second = f.readReloadStamp();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(QFileInfo::exists(f.root())) << "the stamp lies beside Widget, not in it";
}

TEST_F(WidgetFolderTest, Placed_FromThePlacementsFile)
{
    const WidgetFiles f = files();
    SystemWidgetCenter center(f);
    EXPECT_FALSE(test::runSync(center.hasPlacedWidgets())) << "no file";

    struct Case {
        QByteArray bytes;
        bool placed;
    };
    const Case cases[] = {
        {R"([{"id":"a","kind":"k","family":"small","x":0,"y":0},{"id":"b"}])", true},
        {"[]", false},
        {" [ ] ", false},
        {"garbage", true},
        {R"({"id":"a"})", true},
        {QByteArray(WidgetFiles::snapshotSizeLimit + 1, ' '), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.writePlacements(c.bytes).ok());
        EXPECT_EQ(test::runSync(center.hasPlacedWidgets()), c.placed) << c.bytes.left(40).toStdString();
    }
    EXPECT_FALSE(test::runSync(SystemWidgetCenter(std::nullopt).hasPlacedWidgets())) << "no container";
}
