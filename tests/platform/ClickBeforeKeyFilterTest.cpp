#include "platform/ClickBeforeKeyFilter.h"

#include <QEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

struct PressCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

// A mouse press the window system has queued reaches its window before a key press read after
// it goes on to the input method; other events leave the queue as it is.
TEST(ClickBeforeKeyFilter, AKeyDeliversTheQueuedClickFirst)
{
    QWindow window;
    window.resize(100, 100);
    window.create();
    PressCounter counter;
    window.installEventFilter(&counter);
    ClickBeforeKeyFilter filter;

    const struct {
        const char* name;
        QByteArray eventType;
        quint8 responseType;
        bool delivers;
    } cases[] = {
        {"key press", "xcb_generic_event_t", XCB_KEY_PRESS, true},
        {"key release", "xcb_generic_event_t", XCB_KEY_RELEASE, true},
        {"key press sent by a client", "xcb_generic_event_t", XCB_KEY_PRESS | 0x80, true},
        {"button press", "xcb_generic_event_t", XCB_BUTTON_PRESS, false},
        {"pointer motion", "xcb_generic_event_t", XCB_MOTION_NOTIFY, false},
        {"another platform's event", "windows_generic_MSG", XCB_KEY_PRESS, false},
    };
    for (const auto& c : cases) {
        counter.presses = 0;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            &window, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        ASSERT_EQ(counter.presses, 0) << c.name;
        xcb_generic_event_t event{};
        event.response_type = c.responseType;
        EXPECT_FALSE(filter.nativeEventFilter(c.eventType, &event, nullptr)) << c.name << ": the event goes on";
        EXPECT_EQ(counter.presses, c.delivers ? 1 : 0) << c.name;
        QWindowSystemInterface::flushWindowSystemEvents();
        EXPECT_EQ(counter.presses, 1) << c.name;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            &window, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}
