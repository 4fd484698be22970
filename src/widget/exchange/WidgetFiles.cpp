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

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The bytes of `name` under `folder` (AT_FDCWD: a path) when it is a regular file of at most
// `limit` bytes, never through a symbolic link and never blocking on a FIFO.
std::optional<QByteArray> readRegularFileAt(int folder, const QByteArray& name, qint64 limit, QString* problem)
{
    auto fail = [&](const char* reason) -> std::optional<QByteArray> {
        if (problem)
            *problem = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return fail("");
        return fail(errno == ELOOP ? "a symbolic link" : "cannot be opened");
    }
    FdCloser closer{fd};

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

// One folder below `parent`, opened without following a symbolic link.
int openFolderAt(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
    // A linked "Widget" or "requests" is refused rather than made private where it points.
    for (const QString& folder : {root(), requestsPath()}) {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return SafeFileResult{SafeFileResult::Step::Folder, ELOOP};
    }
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
    return readRegularFileAt(AT_FDCWD, QFile::encodeName(path), limit, problem);
}

int WidgetFiles::openRequestsFolder() const
{
    // Every step below the container is opened without following a link, so a "Widget" or
    // "requests" that points elsewhere never lets a listing or a removal reach another folder.
    const int container = ::open(QFile::encodeName(m_container).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (container < 0)
        return -1;
    FdCloser closeContainer{container};
    const int widget = openFolderAt(container, "Widget");
    if (widget < 0) {
        const int error = errno;
        refuseLinkedFolder(container, "Widget");
        errno = error;
        return -1;
    }
    FdCloser closeWidget{widget};
    const int requests = openFolderAt(widget, "requests");
    if (requests < 0) {
        const int error = errno;
        refuseLinkedFolder(widget, "requests");
        errno = error;
    }
    return requests;
}

void WidgetFiles::refuseLinkedFolder(int parent, const char* name) const
{
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return;
    static QMutex mutex;
    static QSet<QString> logged;
    const QString path = m_container + (qstrcmp(name, "Widget") == 0 ? QStringLiteral("/Widget") : QStringLiteral("/Widget/requests"));
    QMutexLocker lock(&mutex);
    if (logged.contains(path))
        return;
    logged.insert(path);
    qWarning("Widget requests refused: %s is a symbolic link", qPrintable(path));
}

WidgetRequestListing WidgetFiles::listRequests() const
{
    WidgetRequestListing listing;
    const QString folder = requestsPath();
    const int folderFd = openRequestsFolder();
    if (folderFd < 0)
        return listing;
    FdCloser closeFolder{folderFd};
    // The listing gets a handle of its own: closedir closes it.
    const int listingFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!dir) {
        if (listingFd >= 0)
            ::close(listingFd);
        return listing;
    }

    int seen = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isRequestFileName(name))
            continue;
        if (++seen > listingLimit)
            break;
        const QString path = folder + u'/' + name;
        QString problem;
        const auto bytes = readRegularFileAt(folderFd, QByteArray(entry->d_name), requestSizeLimit, &problem);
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
    const int folder = openRequestsFolder();
    if (folder < 0)
        return errno == ENOENT; // no folder: no file either
    FdCloser closeFolder{folder};
    // unlinkat without AT_REMOVEDIR never removes a folder, and removes a symbolic link rather
    // than its target.
    return ::unlinkat(folder, QFile::encodeName(path.mid(slash + 1)).constData(), 0) == 0 || errno == ENOENT;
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

std::optional<WidgetSnapshot> WidgetFiles::readSnapshot(bool* damaged) const
{
    QString problem;
    const auto bytes = readRegularFile(snapshotPath(), snapshotSizeLimit, &problem);
    auto snapshot = bytes ? WidgetSnapshot::fromBytes(*bytes) : std::nullopt;
    if (damaged)
        *damaged = !snapshot && (bytes || !problem.isEmpty());
    return snapshot;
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
