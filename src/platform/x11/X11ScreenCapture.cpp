#include "platform/x11/X11ScreenCapture.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/x11/X11ActiveWindowReader.h"

#include <QPainter>

#include <xcb/xcb.h>

#include <cstdlib>

namespace corvel {

namespace {

int bitsPerPixel(xcb_connection_t* c, int depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    return 0;
}

// The pixels of `area` of `drawable` as a 32-bit image; none when the server refuses or the
// pixel format is not the common 24/32-bit true colour.
std::optional<QImage> grab(const X11Connection& x, quint32 drawable, const QRect& area)
{
    if (area.isEmpty()) return std::nullopt;
    xcb_connection_t* c = x.connection();
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(area.x()), qint16(area.y()),
                         quint16(area.width()), quint16(area.height()), ~0u),
        &error);
    std::free(error);
    if (!reply) return std::nullopt;
    const int length = xcb_get_image_data_length(reply);
    if ((reply->depth == 24 || reply->depth == 32) && bitsPerPixel(c, reply->depth) == 32
        && length >= area.width() * area.height() * 4) {
        // The image keeps the reply's pixels rather than a copy: at full HD a copy is 8 MB of
        // fresh pages, and their faults cost more than the read that follows.
        return QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32,
                      [](void* data) { std::free(data); }, reply);
    }
    std::free(reply);
    return std::nullopt;
}

void blackOut(QImage& image, const QPointF& imageOrigin, const QList<QRectF>& areas)
{
    if (areas.isEmpty()) return;
    QPainter painter(&image);
    for (const auto& area : areas) painter.fillRect(area.translated(-imageOrigin), Qt::black);
}

QList<QRectF> framesOf(const X11Connection& x, const QList<quint32>& windows)
{
    QList<QRectF> frames;
    for (const auto& facts : x.windowFacts(windows))
        if (facts.frame && facts.viewable) frames << *facts.frame;
    return frames;
}

} // namespace

X11ScreenCapture::X11ScreenCapture(X11Connection::Source connection, DesktopEntryIndex& applications)
    : m_connection(std::move(connection)), m_applications(applications)
{
}

X11ScreenCapture::X11ScreenCapture() : X11ScreenCapture(&X11Connection::session, DesktopEntryIndex::system()) {}

std::optional<ShareableContent> X11ScreenCapture::shareableContent()
{
    const auto x = m_connection();
    if (!x) return std::nullopt;
    ShareableContent content;
    content.displays << DisplayGeometry{0, x->rootFrame()};
    const auto clients = x->clientWindows();
    if (!clients) return content;
    for (const auto& facts : x->windowFacts(*clients)) {
        if (!facts.viewable || facts.isDesktop || !facts.frame) continue;
        WindowGeometry window;
        window.windowID = facts.window;
        window.ownerPID = facts.pid;
        if (!facts.wmClass.isEmpty() || !facts.wmInstance.isEmpty())
            window.ownerBundleID = X11ActiveWindowReader::applicationOf(facts, m_applications).bundleId;
        window.frame = *facts.frame;
        content.windows << window;
    }
    return content;
}

std::optional<QImage> X11ScreenCapture::captureWindow(quint32 windowID, const QList<quint32>& coveringWindows,
                                                      QSize size)
{
    const auto x = m_connection();
    if (!x) return std::nullopt;
    const auto facts = x->windowFacts(windowID);
    if (!facts || !facts->viewable || !facts->frame) return std::nullopt;
    const QRectF frame = *facts->frame;
    const QRect wanted(frame.topLeft().toPoint(), size);

    std::optional<QImage> image;
    QPointF origin = frame.topLeft();
    if (x->rootFrame().toRect().contains(wanted)) {
        image = grab(*x, windowID, QRect(QPoint(0, 0), size));
    } else {
        // GetImage on a window must stay inside the screen: take the visible part from the root.
        const QRect visible = wanted.intersected(x->rootFrame().toRect());
        image = grab(*x, x->root(), visible);
        origin = visible.topLeft();
    }
    if (!image) return std::nullopt;
    blackOut(*image, origin, framesOf(*x, coveringWindows));
    return image;
}

std::optional<QImage> X11ScreenCapture::captureDisplay(quint32 displayID, const QList<quint32>& excludedWindows,
                                                       QSize size)
{
    const auto x = m_connection();
    if (!x || displayID != 0) return std::nullopt;
    const QRect area = QRect(QPoint(0, 0), size).intersected(x->rootFrame().toRect());
    auto image = grab(*x, x->root(), area);
    if (!image) return std::nullopt;
    blackOut(*image, QPointF(0, 0), framesOf(*x, excludedWindows));
    return image;
}

} // namespace corvel
