#include "widget/exchange/WidgetFiles.h"

#include "core/SafeFile.h"
#include "core/UuidText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

const QString containerName = QStringLiteral("K3WQ8ZR5LD.com.corvel.focus");

QString dataHome()
{
    // Both programs must agree on the folder, so the XDG variable is read the way the base
    // directory rules say: used only when absolute.
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(env))
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

std::optional<WidgetFiles> WidgetFiles::locate()
{
    const QString home = dataHome();
    if (home.isEmpty())
        return std::nullopt;
    const QString container = QDir::cleanPath(home + u'/' + containerName);
    if (!SafeFile::makePrivateFolder(container).ok())
        return std::nullopt;
    return WidgetFiles(container);
}

QString WidgetFiles::root() const
{
    return m_container + QStringLiteral("/Widget");
}

QString WidgetFiles::snapshotPath() const
{
    return root() + QStringLiteral("/snapshot.json");
}

QString WidgetFiles::requestsPath() const
{
    return root() + QStringLiteral("/requests");
}

QString WidgetFiles::reloadStampPath() const
{
    return m_container + QStringLiteral("/reload.stamp");
}

QString WidgetFiles::placementsPath() const
{
    return m_container + QStringLiteral("/placements.json");
}

SafeFileResult WidgetFiles::ensureRequestsDirectory() const
{
    // Creates "Widget" 0700 on the way.
    return SafeFile::makePrivateFolder(requestsPath());
}

bool WidgetFiles::isRequestFileName(QStringView name)
{
    static constexpr QStringView suffix = u".json";
    if (name.size() != 36 + suffix.size() || !name.endsWith(suffix, Qt::CaseSensitive))
        return false;
    const QStringView idText = name.first(36);
    const auto id = parseUuidText(idText);
    return id && canonicalUuidText(*id) == idText;
}

std::optional<QByteArray> WidgetFiles::readRegularFile(const QString& path, qint64 limit, QString* problem)
{
    auto fail = [&](const char* reason) -> std::optional<QByteArray> {
        if (problem)
            *problem = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return fail("");
        return fail(errno == ELOOP ? "a symbolic link" : "cannot be opened");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail("cannot be examined");
    if (!S_ISREG(st.st_mode))
        return fail("not a regular file");
    if (st.st_size > limit)
        return fail("too large");

    // The size may still grow under us: read one byte past the limit at most.
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail("cannot be read");
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return fail("too large");
    bytes.truncate(done);
    return bytes;
}

WidgetRequestListing WidgetFiles::listRequests() const
{
    WidgetRequestListing listing;
    const QString folder = requestsPath();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listing;

    int seen = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isRequestFileName(name))
            continue;
        if (++seen > listingLimit)
            break;
        const QString path = folder + u'/' + name;
        QString problem;
        const auto bytes = readRegularFile(path, requestSizeLimit, &problem);
        if (!bytes) {
            if (!problem.isEmpty()) // an empty problem: it vanished since the listing
                listing.rejected.append({path, problem});
            continue;
        }
        auto request = WidgetRequest::fromBytes(*bytes);
        if (!request) {
            listing.rejected.append({path, QStringLiteral("not a readable request")});
            continue;
        }
        if (request->fileName() != name) {
            listing.rejected.append({path, QStringLiteral("its id is not its name")});
            continue;
        }
        listing.requests.append({std::move(*request), path});
    }
    ::closedir(dir);

    std::stable_sort(listing.requests.begin(), listing.requests.end(),
                     [](const ListedWidgetRequest& a, const ListedWidgetRequest& b) {
                         return a.request.createdAt < b.request.createdAt;
                     });
    return listing;
}

bool WidgetFiles::removeRequestFile(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path.first(slash) != requestsPath() || !isRequestFileName(QStringView(path).mid(slash + 1)))
        return false;
    // unlink never removes a folder, and removes a symbolic link rather than its target.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

void WidgetFiles::removeRejected(const QList<RejectedWidgetRequest>& rejected) const
{
    static QMutex mutex;
    static QSet<QString> logged;
    for (const RejectedWidgetRequest& r : rejected) {
        const bool removed = removeRequestFile(r.path);
        const QString key = r.path + u'\n' + r.reason;
        QMutexLocker lock(&mutex);
        if (logged.contains(key))
            continue;
        logged.insert(key);
        qWarning("Widget request %s rejected (%s)%s", qPrintable(QFileInfo(r.path).fileName()),
                 qPrintable(r.reason), removed ? ", removed" : ", could not be removed");
    }
}

void WidgetFiles::deleteRequests() const
{
    const WidgetRequestListing listing = listRequests();
    for (const ListedWidgetRequest& listed : listing.requests)
        removeRequestFile(listed.path);
    removeRejected(listing.rejected);
}

std::optional<WidgetSnapshot> WidgetFiles::readSnapshot() const
{
    const auto bytes = readRegularFile(snapshotPath(), snapshotSizeLimit);
    return bytes ? WidgetSnapshot::fromBytes(*bytes) : std::nullopt;
}

SafeFileResult WidgetFiles::writeSnapshot(const WidgetSnapshot& snapshot) const
{
    if (const SafeFileResult folders = ensureRequestsDirectory(); !folders.ok())
        return folders;
    return SafeFile::write(snapshotPath(), snapshot.toBytes());
}

SafeFileResult WidgetFiles::writeRequest(const WidgetRequest& request) const
{
    if (const SafeFileResult folders = ensureRequestsDirectory(); !folders.ok())
        return folders;
    return SafeFile::write(requestsPath() + u'/' + request.fileName(), request.toBytes());
}

std::optional<QByteArray> WidgetFiles::readReloadStamp() const
{
    return readRegularFile(reloadStampPath(), requestSizeLimit);
}

SafeFileResult WidgetFiles::writeReloadStamp() const
{
    const QByteArray stamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' '
        + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\n';
    return SafeFile::write(reloadStampPath(), stamp);
}

std::optional<QByteArray> WidgetFiles::readPlacements() const
{
    return readRegularFile(placementsPath(), snapshotSizeLimit);
}

SafeFileResult WidgetFiles::writePlacements(const QByteArray& bytes) const
{
    return SafeFile::write(placementsPath(), bytes);
}

} // namespace corvel
