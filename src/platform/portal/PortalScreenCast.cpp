#include "platform/portal/PortalScreenCast.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace corvel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int callTimeoutMs = 10'000;
// A start with a kept token shows nothing; the study saw it answer within 60 ms.
constexpr std::chrono::milliseconds silentStartTimeout(10'000);

// The portal's answers (ScreenCast's source type, pointer mode, persistence and responses).
constexpr uint sourceMonitor = 1;
constexpr uint cursorHidden = 1;
constexpr uint persistUntilRevoked = 2;
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

QString randomToken()
{
    return QStringLiteral("corvelfocus%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace

// Receives one Request's Response on the thread that waits for it.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    std::optional<uint> code;
    QVariantMap results;

public Q_SLOTS:
    void response(uint answer, const QVariantMap& values)
    {
        code = answer;
        results = values;
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};

namespace {

struct Answer {
    uint code = 2;
    QVariantMap results;
};

// Calls a ScreenCast method that answers through a Request object and waits for the answer,
// running a loop of the calling thread's own meanwhile. None when the portal did not answer in
// time (the request is then withdrawn, which closes any dialog it showed).
std::optional<Answer> portalRequest(QDBusConnection& bus, const QString& method, QVariantList arguments,
                                    QVariantMap options, std::chrono::milliseconds timeout)
{
    const QString handle = randomToken();
    options.insert(QStringLiteral("handle_token"), handle);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, handle);

    PortalResponse response;
    if (!bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), &response,
                     SLOT(response(uint, QVariantMap))))
        return std::nullopt;
    QEventLoop loop;
    QObject::connect(&response, &PortalResponse::answered, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);

    auto message = QDBusMessage::createMethodCall(portalService, portalPath, screenCastInterface, method);
    arguments << options;
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !response.code) loop.exec();
    bus.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), &response,
                   SLOT(response(uint, QVariantMap)));
    if (!response.code) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            bus.call(QDBusMessage::createMethodCall(portalService, path, requestInterface, QStringLiteral("Close")),
                     QDBus::NoBlock);
        return std::nullopt;
    }
    return Answer{*response.code, response.results};
}

QString pathText(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

struct StreamInfo {
    quint32 node = 0;
    QRect monitor; // the monitor's place on the desktop; empty when the portal did not say
};

std::optional<QPoint> pair(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    int a = 0;
    int b = 0;
    argument.beginStructure();
    argument >> a >> b;
    argument.endStructure();
    return QPoint(a, b);
}

std::optional<StreamInfo> firstStream(const QVariant& streams)
{
    if (streams.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = streams.value<QDBusArgument>();
    std::optional<StreamInfo> first;
    argument.beginArray();
    while (!argument.atEnd()) {
        StreamInfo info;
        QVariantMap properties;
        argument.beginStructure();
        argument >> info.node >> properties;
        argument.endStructure();
        const auto position = pair(properties.value(QStringLiteral("position")));
        const auto size = pair(properties.value(QStringLiteral("size")));
        if (size) info.monitor = QRect(position.value_or(QPoint()), QSize(size->x(), size->y()));
        if (!first) first = info;
    }
    argument.endArray();
    return first;
}

std::optional<QImage::Format> imageFormat(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
        return QImage::Format_RGB32;
    case SPA_VIDEO_FORMAT_BGRA:
        return QImage::Format_ARGB32;
    case SPA_VIDEO_FORMAT_RGBx:
        return QImage::Format_RGBX8888;
    case SPA_VIDEO_FORMAT_RGBA:
        return QImage::Format_RGBA8888;
    default:
        return std::nullopt;
    }
}

void initPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

} // namespace

struct PortalScreenCast::Session {
    QDBusConnection bus;
    QString handle;
    StreamInfo info;

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener {};
    spa_hook streamListener {};

    // Under the loop's lock.
    spa_video_info_raw format {};
    bool formatKnown = false;
    bool failed = false;
    bool wanted = false;
    QRect area;
    std::optional<QImage> frame;

    explicit Session(QDBusConnection connection) : bus(std::move(connection)) {}

    ~Session()
    {
        if (loop) pw_thread_loop_stop(loop);
        if (stream) pw_stream_destroy(stream);
        if (core) pw_core_disconnect(core);
        if (context) pw_context_destroy(context);
        if (loop) pw_thread_loop_destroy(loop);
        if (!handle.isEmpty())
            bus.call(QDBusMessage::createMethodCall(portalService, handle, sessionInterface, QStringLiteral("Close")),
                     QDBus::NoBlock);
    }

    QRect pixelArea(const QRect& desktopArea) const
    {
        return PortalScreenCast::framePart(desktopArea, info.monitor, QSize(int(format.size.width), int(format.size.height)));
    }

    // The wanted part of a buffer; none for an empty or damaged one (the next will do).
    std::optional<QImage> copy(spa_buffer* buffer) const
    {
        if (!formatKnown || buffer->n_datas < 1) return std::nullopt;
        const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) return std::nullopt;
        const spa_data& data = buffer->datas[0];
        if (!data.data || !data.chunk || data.chunk->size == 0 || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
            return std::nullopt;
        const auto qformat = imageFormat(format.format);
        if (!qformat) return std::nullopt;
        const qint64 width = format.size.width;
        const qint64 height = format.size.height;
        const qint64 stride = data.chunk->stride > 0 ? data.chunk->stride : width * 4;
        if (width <= 0 || height <= 0 || stride < width * 4 || data.chunk->offset + stride * height > data.maxsize)
            return std::nullopt;
        const QRect part = pixelArea(area);
        if (part.isEmpty()) return std::nullopt;
        const QImage whole(static_cast<const uchar*>(data.data) + data.chunk->offset, int(width), int(height),
                           int(stride), *qformat);
        return whole.copy(part).convertToFormat(QImage::Format_RGB32);
    }

    static void onProcess(void* self)
    {
        auto* s = static_cast<Session*>(self);
        // Only the newest frame counts: older ones go straight back.
        pw_buffer* newest = nullptr;
        while (pw_buffer* b = pw_stream_dequeue_buffer(s->stream)) {
            if (newest) pw_stream_queue_buffer(s->stream, newest);
            newest = b;
        }
        if (!newest) return;
        if (s->wanted) {
            if (auto image = s->copy(newest->buffer)) {
                s->frame = std::move(image);
                s->wanted = false;
                pw_thread_loop_signal(s->loop, false);
            }
        }
        pw_stream_queue_buffer(s->stream, newest);
    }

    static void onParamChanged(void* self, uint32_t id, const spa_pod* param)
    {
        auto* s = static_cast<Session*>(self);
        if (!param || id != SPA_PARAM_Format) return;
        uint32_t mediaType = 0;
        uint32_t mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
            return;
        if (spa_format_video_raw_parse(param, &s->format) < 0) return;
        s->formatKnown = true;
        // Buffers in memory this process can read; the header says when a frame is damaged. Two
        // unless the compositor needs more: one frame a read needs no more, and each holds a
        // whole monitor (8 MB at 1920×1080) in both processes once it has been drawn into.
        uint8_t storage[512];
        spa_pod_builder builder {};
        spa_pod_builder_init(&builder, storage, sizeof storage);
        const spa_pod* params[2];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(2, 1, 16), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        pw_stream_update_params(s->stream, params, 2);
    }

    static void onStateChanged(void* self, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* s = static_cast<Session*>(self);
        if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
            s->failed = true;
            pw_thread_loop_signal(s->loop, false);
        }
    }

    static void onCoreError(void* self, uint32_t id, int, int, const char*)
    {
        auto* s = static_cast<Session*>(self);
        if (id != PW_ID_CORE) return;
        s->failed = true;
        pw_thread_loop_signal(s->loop, false);
    }

    // Connects to the portal's PipeWire remote and the stream's node, paused until a grab.
    bool connect(int fd)
    {
        static const pw_stream_events streamEvents = [] {
            pw_stream_events e {};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Session::onStateChanged;
            e.param_changed = &Session::onParamChanged;
            e.process = &Session::onProcess;
            return e;
        }();
        static const pw_core_events coreEvents = [] {
            pw_core_events e {};
            e.version = PW_VERSION_CORE_EVENTS;
            e.error = &Session::onCoreError;
            return e;
        }();
        initPipeWire();
        loop = pw_thread_loop_new("corvelfocus-cast", nullptr);
        if (!loop) {
            ::close(fd);
            return false;
        }
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        if (!context) {
            ::close(fd);
            return false;
        }
        if (pw_thread_loop_start(loop) < 0) {
            ::close(fd);
            return false;
        }
        pw_thread_loop_lock(loop);
        core = pw_context_connect_fd(context, fd, nullptr, 0); // takes the descriptor
        bool ok = core != nullptr;
        if (ok) {
            pw_core_add_listener(core, &coreListener, &coreEvents, this);
            stream = pw_stream_new(core, "corvelfocus-screen",
                                   pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                     PW_KEY_MEDIA_ROLE, "Screen", nullptr));
            ok = stream != nullptr;
        }
        if (ok) {
            pw_stream_add_listener(stream, &streamListener, &streamEvents, this);
            uint8_t storage[1024];
            spa_pod_builder builder {};
            spa_pod_builder_init(&builder, storage, sizeof storage);
            spa_rectangle defaultSize {1280, 800};
            spa_rectangle minSize {1, 1};
            spa_rectangle maxSize {16384, 16384};
            spa_fraction defaultRate {0, 1};
            spa_fraction minRate {0, 1};
            spa_fraction maxRate {60, 1};
            const spa_pod* params[1];
            params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
                SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                SPA_FORMAT_VIDEO_format,
                SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                       SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
                SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
                SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)));
            const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                               | PW_STREAM_FLAG_INACTIVE);
            ok = pw_stream_connect(stream, PW_DIRECTION_INPUT, info.node, flags, params, 1) == 0;
        }
        pw_thread_loop_unlock(loop);
        return ok;
    }

    // The next frame's `desktopArea`; the stream runs only for it.
    std::optional<QImage> grab(const QRect& desktopArea, std::chrono::milliseconds timeout, bool pauseAfter)
    {
        pw_thread_loop_lock(loop);
        if (formatKnown && pixelArea(desktopArea).isEmpty()) {
            pw_thread_loop_unlock(loop);
            return std::nullopt;
        }
        area = desktopArea;
        frame.reset();
        wanted = true;
        pw_stream_set_active(stream, true);
        timespec deadline {};
        pw_thread_loop_get_time(loop, &deadline, std::chrono::nanoseconds(timeout).count());
        while (wanted && !failed)
            if (pw_thread_loop_timed_wait_full(loop, &deadline) != 0) break;
        wanted = false;
        std::optional<QImage> result = std::move(frame);
        frame.reset();
        if (pauseAfter && !failed) pw_stream_set_active(stream, false);
        pw_thread_loop_unlock(loop);
        return result;
    }

    bool hasFailed()
    {
        pw_thread_loop_lock(loop);
        const bool f = failed;
        pw_thread_loop_unlock(loop);
        return f;
    }
};

QRect PortalScreenCast::framePart(const QRect& desktopArea, const QRect& monitor, QSize frameSize)
{
    const QRect frameRect(QPoint(0, 0), frameSize);
    if (monitor.isEmpty()) return desktopArea.intersected(frameRect);
    const double scaleX = double(frameSize.width()) / monitor.width();
    const double scaleY = double(frameSize.height()) / monitor.height();
    const int left = int(std::lround((desktopArea.left() - monitor.left()) * scaleX));
    const int top = int(std::lround((desktopArea.top() - monitor.top()) * scaleY));
    const int right = int(std::lround((desktopArea.left() + desktopArea.width() - monitor.left()) * scaleX));
    const int bottom = int(std::lround((desktopArea.top() + desktopArea.height() - monitor.top()) * scaleY));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top)).intersected(frameRect);
}

PortalScreenCast::PortalScreenCast(QDBusConnection bus, TokenStore tokens, BetweenFrames between,
                                   std::chrono::milliseconds frameTimeout)
    : m_bus(std::move(bus)), m_tokens(std::move(tokens)), m_between(between), m_frameTimeout(frameTimeout)
{
    if (m_tokens.load) m_token = m_tokens.load();
}

PortalScreenCast::~PortalScreenCast() = default;

QString PortalScreenCast::token() const
{
    std::lock_guard lock(m_tokenMutex);
    return m_token;
}

void PortalScreenCast::keepToken(const QString& token)
{
    {
        std::lock_guard lock(m_tokenMutex);
        if (m_token == token) return;
        m_token = token;
    }
    if (m_tokens.save) m_tokens.save(token);
}

void PortalScreenCast::setRunning(bool running)
{
    std::lock_guard lock(m_tokenMutex);
    m_running = running;
}

bool PortalScreenCast::isGranted() const
{
    std::lock_guard lock(m_tokenMutex);
    return m_running || !m_token.isEmpty();
}

PortalScreenCast::Start PortalScreenCast::start(std::chrono::milliseconds dialogTimeout)
{
    std::lock_guard lock(m_mutex);
    if (m_session && !m_session->hasFailed()) return Start::Started;
    return startLocked(dialogTimeout, true);
}

PortalScreenCast::Start PortalScreenCast::startLocked(std::chrono::milliseconds dialogTimeout, bool mayAsk)
{
    m_session.reset();
    setRunning(false);
    const QString kept = token();
    if (!mayAsk && kept.isEmpty()) return Start::Failed;
    if (!m_bus.isConnected()) return Start::Failed;

    auto session = std::make_unique<Session>(m_bus);
    const auto created = portalRequest(m_bus, QStringLiteral("CreateSession"), {},
                                       {{QStringLiteral("session_handle_token"), randomToken()}}, silentStartTimeout);
    if (!created || created->code != responseSuccess) return Start::Failed;
    session->handle = pathText(created->results.value(QStringLiteral("session_handle")));
    if (session->handle.isEmpty()) return Start::Failed;
    const QVariant sessionPath = QVariant::fromValue(QDBusObjectPath(session->handle));

    QVariantMap sources {{QStringLiteral("types"), sourceMonitor},
                         {QStringLiteral("multiple"), false},
                         {QStringLiteral("cursor_mode"), cursorHidden},
                         {QStringLiteral("persist_mode"), persistUntilRevoked}};
    if (!kept.isEmpty()) sources.insert(QStringLiteral("restore_token"), kept);
    const auto selected = portalRequest(m_bus, QStringLiteral("SelectSources"), {sessionPath}, sources, silentStartTimeout);
    if (!selected || selected->code != responseSuccess) return Start::Failed;

    // With a token the portal starts at once; without one (or one it forgot) this is the dialog.
    const auto started = portalRequest(m_bus, QStringLiteral("Start"), {sessionPath, QString()}, {},
                                       mayAsk ? dialogTimeout : silentStartTimeout);
    if (!started) return Start::Failed;
    if (started->code == responseCancelled) {
        keepToken(QString());
        return Start::Refused;
    }
    if (started->code != responseSuccess) return Start::Failed;
    // Each start hands out the token for the next; the one used is spent.
    keepToken(started->results.value(QStringLiteral("restore_token")).toString());
    const auto info = firstStream(started->results.value(QStringLiteral("streams")));
    if (!info) return Start::Failed;
    session->info = *info;

    auto opened = QDBusMessage::createMethodCall(portalService, portalPath, screenCastInterface,
                                                 QStringLiteral("OpenPipeWireRemote"));
    opened << sessionPath << QVariantMap();
    const QDBusMessage remote = m_bus.call(opened, QDBus::Block, callTimeoutMs);
    if (remote.type() != QDBusMessage::ReplyMessage || remote.arguments().isEmpty()) return Start::Failed;
    const auto descriptor = remote.arguments().at(0).value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) return Start::Failed;
    const int fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    if (fd < 0 || !session->connect(fd)) return Start::Failed;
    m_session = std::move(session);
    setRunning(true);
    return Start::Started;
}

std::optional<QImage> PortalScreenCast::grab(const QRect& area)
{
    if (area.isEmpty()) return std::nullopt;
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    if (m_session && m_session->hasFailed()) {
        // Ended from outside while paused: the user stopped the sharing (GNOME's top bar offers
        // it) or the desktop ended it. Either way the grant is not taken back silently.
        m_session.reset();
        setRunning(false);
        keepToken(QString());
        return std::nullopt;
    }
    if (!m_session && startLocked(silentStartTimeout, false) != Start::Started) return std::nullopt;
    const bool keep = m_between == BetweenFrames::KeepPaused;
    auto image = m_session->grab(area, m_frameTimeout, keep);
    if (!keep || m_session->hasFailed()) {
        m_session.reset();
        setRunning(false);
    }
    return image;
}

void PortalScreenCast::stop()
{
    std::lock_guard lock(m_mutex);
    m_session.reset();
    setRunning(false);
}

} // namespace corvel

#include "PortalScreenCast.moc"
