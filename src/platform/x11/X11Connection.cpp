#include "platform/x11/X11Connection.h"

#include <QMutex>
#include <QMutexLocker>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <cstring>

namespace corvel {

struct X11Connection::Ewmh : xcb_ewmh_connection_t {};

namespace {

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

template <typename T>
Reply<T> take(T* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return Reply<T>(reply);
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, quint32 window, xcb_atom_t property,
                                          xcb_atom_t type, quint32 maxLongs)
{
    return xcb_get_property(c, 0, window, property, type, 0, maxLongs);
}

Reply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = take(xcb_get_property_reply(c, cookie, &error), error);
    if (!reply || reply->type == XCB_ATOM_NONE) return nullptr;
    return reply;
}

QByteArray propertyBytes(const xcb_get_property_reply_t* reply)
{
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

std::optional<quint32> firstCardinal(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply));
}

QList<quint32> windowList(const xcb_get_property_reply_t* reply)
{
    QList<quint32> list;
    if (!reply || reply->format != 32) return list;
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i) list << values[i];
    return list;
}

// WM_NAME may be Latin-1 (STRING), UTF-8 or compound text; the last is read as Latin-1, which
// is right for its ASCII part.
QString decodeText(const xcb_get_property_reply_t* reply, xcb_atom_t utf8)
{
    QByteArray bytes = propertyBytes(reply);
    while (bytes.endsWith('\0')) bytes.chop(1);
    if (reply->type == utf8) return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

X11Connection::~X11Connection()
{
    if (m_ewmh) xcb_ewmh_connection_wipe(m_ewmh.get());
    if (m_connection) xcb_disconnect(m_connection);
}

std::shared_ptr<X11Connection> X11Connection::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    std::shared_ptr<X11Connection> x(new X11Connection);
    x->m_connection = c;
    x->m_screenNumber = screenNumber;

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    x->m_root = it.data->root;
    x->m_rootDepth = it.data->root_depth;
    x->m_rootFrame = QRectF(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);

    x->m_ewmh = std::make_unique<Ewmh>();
    std::memset(x->m_ewmh.get(), 0, sizeof(xcb_ewmh_connection_t));
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, x->m_ewmh.get());
    if (!xcb_ewmh_init_atoms_replies(x->m_ewmh.get(), cookies, nullptr)) {
        x->m_ewmh.reset();
        return nullptr;
    }
    return x;
}

std::shared_ptr<X11Connection> X11Connection::session()
{
    static QMutex mutex;
    static std::shared_ptr<X11Connection> shared;
    if (sessionDisplayServer() != DisplayServer::X11) return nullptr;
    QMutexLocker lock(&mutex);
    if (!shared || shared->hasError()) shared = open(qgetenv("DISPLAY"));
    return shared;
}

bool X11Connection::hasError() const
{
    return xcb_connection_has_error(m_connection) != 0;
}

std::optional<quint32> X11Connection::activeWindow() const
{
    auto reply = propertyReply(m_connection, requestProperty(m_connection, m_root, m_ewmh->_NET_ACTIVE_WINDOW,
                                                             XCB_ATOM_WINDOW, 1));
    const auto window = firstCardinal(reply.get());
    if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;
    return window;
}

bool X11Connection::publishesActiveWindow() const
{
    return propertyReply(m_connection, requestProperty(m_connection, m_root, m_ewmh->_NET_ACTIVE_WINDOW,
                                                       XCB_ATOM_WINDOW, 1))
        != nullptr;
}

std::optional<QList<quint32>> X11Connection::clientWindows() const
{
    for (xcb_atom_t atom : {m_ewmh->_NET_CLIENT_LIST_STACKING, m_ewmh->_NET_CLIENT_LIST}) {
        auto reply = propertyReply(m_connection, requestProperty(m_connection, m_root, atom, XCB_ATOM_WINDOW, 4096));
        if (reply) return windowList(reply.get());
    }
    return std::nullopt;
}

std::optional<X11WindowFacts> X11Connection::windowFacts(quint32 window) const
{
    const auto facts = windowFacts(QList<quint32>{window});
    if (facts.isEmpty()) return std::nullopt;
    return facts.front();
}

QList<X11WindowFacts> X11Connection::windowFacts(const QList<quint32>& windows) const
{
    struct Cookies {
        xcb_get_property_cookie_t pid, netName, name, wmClass, type;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    xcb_connection_t* c = m_connection;
    const xcb_ewmh_connection_t* e = m_ewmh.get();
    // Every request goes out before the first reply is awaited: one round trip for all.
    QList<Cookies> cookies;
    cookies.reserve(windows.size());
    for (quint32 w : windows) {
        cookies << Cookies{
            requestProperty(c, w, e->_NET_WM_PID, XCB_ATOM_CARDINAL, 1),
            requestProperty(c, w, e->_NET_WM_NAME, e->UTF8_STRING, 1024),
            requestProperty(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 1024),
            requestProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256),
            requestProperty(c, w, e->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32),
            xcb_get_window_attributes(c, w),
            xcb_get_geometry(c, w),
            xcb_translate_coordinates(c, w, m_root, 0, 0),
        };
    }

    QList<X11WindowFacts> result;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const Cookies& k = cookies[i];
        X11WindowFacts f;
        f.window = windows[i];

        auto pid = propertyReply(c, k.pid);
        f.pid = qint32(firstCardinal(pid.get()).value_or(0));

        auto netName = propertyReply(c, k.netName);
        auto name = propertyReply(c, k.name);
        if (netName)
            f.title = decodeText(netName.get(), e->UTF8_STRING);
        else if (name)
            f.title = decodeText(name.get(), e->UTF8_STRING);

        if (auto wmClass = propertyReply(c, k.wmClass)) {
            const QList<QByteArray> parts = propertyBytes(wmClass.get()).split('\0');
            if (!parts.isEmpty()) f.wmInstance = QString::fromLocal8Bit(parts.value(0));
            if (parts.size() > 1) f.wmClass = QString::fromLocal8Bit(parts.value(1));
        }

        if (auto type = propertyReply(c, k.type); type && type->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            const int n = xcb_get_property_value_length(type.get()) / 4;
            for (int j = 0; j < n; ++j)
                if (atoms[j] == e->_NET_WM_WINDOW_TYPE_DESKTOP) f.isDesktop = true;
        }

        xcb_generic_error_t* error = nullptr;
        auto attributes = take(xcb_get_window_attributes_reply(c, k.attributes, &error), error);
        error = nullptr;
        auto geometry = take(xcb_get_geometry_reply(c, k.geometry, &error), error);
        error = nullptr;
        auto origin = take(xcb_translate_coordinates_reply(c, k.origin, &error), error);
        if (!attributes && !geometry) continue; // the window is gone
        f.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (geometry && origin)
            f.frame = QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        result << f;
    }
    return result;
}

std::optional<quint32> X11Connection::millisecondsSinceInput() const
{
    xcb_generic_error_t* error = nullptr;
    auto info = take(xcb_screensaver_query_info_reply(m_connection, xcb_screensaver_query_info(m_connection, m_root),
                                                      &error),
                     error);
    if (!info) return std::nullopt;
    return info->ms_since_user_input;
}

bool X11Connection::canReadRootPixels() const
{
    xcb_generic_error_t* error = nullptr;
    auto image = take(xcb_get_image_reply(m_connection,
                                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, 1, 1,
                                                        ~0u),
                                          &error),
                      error);
    return image != nullptr;
}

} // namespace corvel
