#include "platform/portal/PortalScreenCast.h"

#include <gtest/gtest.h>

using namespace corvel;

// Which pixels of the portal's frame a window's frame (desktop points) comes from.
TEST(PortalScreenCast, WindowAreaInTheFramesPixels)
{
    const struct {
        const char* name;
        QRect area, monitor;
        QSize frame;
        QRect expected;
    } cases[] = {
        {"one monitor at scale 1", {186, 76, 906, 633}, {0, 0, 1280, 800}, {1280, 800}, {186, 76, 906, 633}},
        {"scale 2: twice the pixels", {100, 50, 300, 200}, {0, 0, 1280, 800}, {2560, 1600}, {200, 100, 600, 400}},
        {"fractional 1.25 rounds to whole pixels", {101, 33, 99, 41}, {0, 0, 1536, 864}, {1920, 1080}, {126, 41, 124, 52}},
        {"the second monitor, right of the first", {2020, 100, 400, 300}, {1920, 0, 1280, 800}, {1280, 800}, {100, 100, 400, 300}},
        {"partly off the monitor: cut to it", {1180, 700, 300, 200}, {0, 0, 1280, 800}, {1280, 800}, {1180, 700, 100, 100}},
        {"on another monitor: nothing", {100, 100, 400, 300}, {1920, 0, 1280, 800}, {1280, 800}, {}},
        {"the portal named no monitor: desktop points", {10, 20, 30, 40}, {}, {1280, 800}, {10, 20, 30, 40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalScreenCast::framePart(c.area, c.monitor, c.frame), c.expected) << c.name;
}
