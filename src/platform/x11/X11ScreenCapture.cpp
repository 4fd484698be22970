#include "platform/x11/X11ScreenCapture.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/x11/X11ActiveWindowReader.h"

#include <QPainter>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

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

bool isTrueColour32(xcb_connection_t* c, int depth)
{
    return (depth == 24 || depth == 32) && bitsPerPixel(c, depth) == 32;
}

// The pixels of `area` of `drawable` as a 32-bit image; none when the server refuses or the
// pixel format is not the common 24/32-bit true colour.
std::optional<QImage> getImage(const X11Connection& x, quint32 drawable, const QRect& area)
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
    if (isTrueColour32(c, reply->depth) && length >= area.width() * area.height() * 4) {
        // The image keeps the reply's pixels rather than a copy: at full HD a copy is 8 MB of
        // fresh pages, and their faults cost more than the read that follows.
        return QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32,
                      [](void* data) { std::free(data); }, reply);
    }
    std::free(reply);
    return std::nullopt;
}

// Shared memory only reaches a server on this machine; a file descriptor sent over a TCP
// connection would break it.
bool isLocal(xcb_connection_t* c)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    return address.ss_family == AF_UNIX;
}

bool serverTakesFileSegments(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool fd = version && (version->major_version > 1 || version->minor_version >= 2);
    std::free(version);
    return fd;
}

} // namespace

// Memory the server writes captures into. It is kept between captures: fresh pages for every
// frame would cost more in page faults than the copy through the socket they save.
struct X11ScreenCapture::Segment {
    std::shared_ptr<X11Connection> connection;
    xcb_shm_seg_t id = 0;
    uchar* data = nullptr;
    size_t size = 0;
    // An image made over the segment is still alive: the next capture may not write into it.
    std::atomic<bool> lent{false};

    ~Segment()
    {
        if (id && !connection->hasError()) {
            xcb_shm_detach(connection->connection(), id);
            xcb_flush(connection->connection());
        }
        if (data) ::munmap(data, size);
    }

    static std::shared_ptr<Segment> make(std::shared_ptr<X11Connection> x, size_t size)
    {
        xcb_connection_t* c = x->connection();
        if (!isLocal(c) || !serverTakesFileSegments(c)) return nullptr;
        const int fd = ::memfd_create("corvel-capture", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        void* address = MAP_FAILED;
        if (::ftruncate(fd, off_t(size)) == 0)
            address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        auto segment = std::make_shared<Segment>();
        segment->connection = std::move(x);
        segment->data = static_cast<uchar*>(address);
        segment->size = size;
        const xcb_shm_seg_t id = xcb_generate_id(c);
        // xcb sends the descriptor and closes our copy.
        xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, id, fd, 0));
        if (error) {
            std::free(error);
            return nullptr;
        }
        segment->id = id;
        return segment;
    }
};

namespace {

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

X11ScreenCapture::X11ScreenCapture(X11Connection::Source connection, DesktopEntryIndex& applications,
                                   Transfer transfer)
    : m_connection(std::move(connection)), m_applications(applications), m_transfer(transfer)
{
}

X11ScreenCapture::X11ScreenCapture() : X11ScreenCapture(&X11Connection::session, DesktopEntryIndex::system()) {}

X11ScreenCapture::~X11ScreenCapture() = default;

void X11ScreenCapture::release()
{
    QMutexLocker lock(&m_mutex);
    // An image still over the segment keeps it until the image goes.
    m_segment.reset();
}

bool X11ScreenCapture::lastCaptureShared() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastShared;
}

std::optional<QImage> X11ScreenCapture::grab(const std::shared_ptr<X11Connection>& x, quint32 drawable,
                                             const QRect& area)
{
    if (area.isEmpty()) return std::nullopt;
    QMutexLocker lock(&m_mutex);
    m_lastShared = false;
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    const bool refused = m_refused.lock() == x;
    if (m_transfer == Transfer::SharedMemoryFirst && !refused) {
        if (m_segment && (m_segment->connection != x || m_segment->size < bytes)) m_segment.reset();
        if (!m_segment) {
            // Room for the whole screen: pages are only made as the server writes them.
            const QSizeF root = x->rootFrame().size();
            const size_t screenBytes = size_t(root.width()) * size_t(root.height()) * 4;
            m_segment = Segment::make(x, std::max(bytes, screenBytes));
            if (!m_segment) m_refused = x;
        }
        if (m_segment && !m_segment->lent.exchange(true)) {
            xcb_connection_t* c = x->connection();
            xcb_generic_error_t* error = nullptr;
            auto* reply = xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, drawable, qint16(area.x()), qint16(area.y()), quint16(area.width()),
                                  quint16(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment->id, 0),
                &error);
            std::free(error);
            const bool usable = reply && isTrueColour32(c, reply->depth) && reply->size >= bytes;
            std::free(reply);
            if (usable) {
                m_lastShared = true;
                auto* held = new std::shared_ptr<Segment>(m_segment);
                return QImage(
                    m_segment->data, area.width(), area.height(), area.width() * 4, QImage::Format_RGB32,
                    [](void* info) {
                        auto* segment = static_cast<std::shared_ptr<Segment>*>(info);
                        (*segment)->lent = false;
                        delete segment;
                    },
                    held);
            }
            m_segment->lent = false;
        }
    }
    return getImage(*x, drawable, area);
}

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
        image = grab(x, windowID, QRect(QPoint(0, 0), size));
    } else {
        // GetImage on a window must stay inside the screen: take the visible part from the root.
        const QRect visible = wanted.intersected(x->rootFrame().toRect());
        image = grab(x, x->root(), visible);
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
    auto image = grab(x, x->root(), area);
    if (!image) return std::nullopt;
    blackOut(*image, QPointF(0, 0), framesOf(*x, excludedWindows));
    return image;
}

} // namespace corvel
