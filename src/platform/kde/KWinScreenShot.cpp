#include "platform/kde/KWinScreenShot.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace corvel {

namespace {

const QString service = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString path = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString interface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString notAuthorized = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");

// Reads `fd` to its end; false when the deadline passes first or reading fails.
bool readToEnd(int fd, QByteArray& out, QDeadlineTimer deadline)
{
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            out.append(chunk, got);
            continue;
        }
        if (got == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return false;
        pollfd ready {fd, POLLIN, 0};
        const int waited = ::poll(&ready, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (waited == 0) return false;
        if (waited < 0 && errno != EINTR) return false;
    }
}

} // namespace

KWinScreenShot::KWinScreenShot(QDBusConnection bus, ActiveWindow activeWindow, std::chrono::milliseconds timeout)
    : m_bus(std::move(bus)), m_activeWindow(std::move(activeWindow)), m_timeout(timeout)
{
}

std::optional<ShareableContent> KWinScreenShot::shareableContent()
{
    ShareableContent content;
    const auto window = m_activeWindow();
    if (window && window->frame) content.windows << WindowGeometry {activeWindowID, window->pid, std::nullopt, *window->frame};
    return content;
}

std::optional<QImage> KWinScreenShot::captureWindow(quint32 windowID, const QList<quint32>&, QSize)
{
    if (windowID != activeWindowID) return std::nullopt;
    const auto before = m_activeWindow();
    if (!before) return std::nullopt;
    auto image = captureActiveWindow();
    // Focus moved during the capture: the pixels may be another application's.
    const auto after = m_activeWindow();
    if (!after || after->pid != before->pid || after->appId != before->appId) return std::nullopt;
    return image;
}

std::optional<QImage> KWinScreenShot::captureDisplay(quint32, const QList<quint32>&, QSize)
{
    return std::nullopt;
}

KWinScreenShot::Access KWinScreenShot::checkAccess()
{
    const Access known = m_access;
    if (known == Access::Granted) return known;
    captureActiveWindow();
    return m_access;
}

std::optional<QImage> KWinScreenShot::captureActiveWindow()
{
    if (!m_bus.isConnected()) {
        m_access = Access::Missing;
        return std::nullopt;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const int readEnd = ends[0];
    // Only this end waits with a deadline: KWin writes into its end as into a blocking one.
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    const QDeadlineTimer deadline(m_timeout);
    QDBusMessage answer;
    {
        auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CaptureActiveWindow"));
        call.setAutoStartService(false);
        // The window's own pixels: its title bar is read from the title already.
        const QVariantMap options {{QStringLiteral("include-decoration"), false}, {QStringLiteral("include-cursor"), false}};
        call << options << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
        ::close(ends[1]);
        answer = m_bus.call(call, QDBus::Block, int(m_timeout.count()));
    }
    // Every copy of the write end here is gone with the call: the read ends when KWin closes its own.
    std::optional<QImage> image;
    if (answer.type() == QDBusMessage::ReplyMessage) {
        m_access = Access::Granted;
        QByteArray bytes;
        if (readToEnd(readEnd, bytes, deadline))
            image = imageFromPipe(qdbus_cast<QVariantMap>(answer.arguments().value(0)), bytes);
    } else if (answer.errorName() == notAuthorized) {
        m_access = Access::Refused;
    } else if (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
               || answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
               || answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
               || answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        m_access = Access::Missing;
    } else if (answer.errorName().startsWith(interface)) {
        // Its own refusals of a request (no active window, cancelled) come after the permission check.
        m_access = Access::Granted;
    }
    ::close(readEnd);
    return image;
}

std::optional<QImage> KWinScreenShot::imageFromPipe(const QVariantMap& results, const QByteArray& bytes)
{
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw")) return std::nullopt;
    bool ok = true;
    const auto number = [&](const char* key) {
        bool read = false;
        const qlonglong value = results.value(QString::fromLatin1(key)).toLongLong(&read);
        ok = ok && read && value > 0 && value <= 1 << 16;
        return int(value);
    };
    const int format = number("format");
    const int width = number("width");
    const int height = number("height");
    const int stride = number("stride");
    if (!ok || format >= QImage::NImageFormats) return std::nullopt;
    const auto qformat = QImage::Format(format);
    const int bits = QImage::toPixelFormat(qformat).bitsPerPixel();
    if (bits <= 0 || qint64(stride) * 8 < qint64(width) * bits || bytes.size() < qint64(stride) * height) return std::nullopt;
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride, qformat).copy();
}

} // namespace corvel
