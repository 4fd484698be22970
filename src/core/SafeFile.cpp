#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

using Step = SafeFileResult::Step;

constexpr time_t staleTemporarySeconds = 60;

std::atomic<Step> injectedStep{Step::None};
std::atomic<int> injectedError{0};

// Answers the injected error once, at its step.
int injected(Step step)
{
    Step expected = step;
    if (injectedStep.load() != step || !injectedStep.compare_exchange_strong(expected, Step::None)) return 0;
    return injectedError.load();
}

SafeFileResult failed(Step step, int error)
{
    return SafeFileResult{step, error == 0 ? EIO : error};
}

// The rename is on disk only once the folder's entry is; a failure here loses nothing that the
// old file had, so it is not reported.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool isTemporarySuffix(const char* suffix)
{
    for (int i = 0; i < 6; ++i) {
        const char c = suffix[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return suffix[6] == '\0';
}

// A write killed between mkstemp and rename leaves "<name>.XXXXXX" behind, and nothing else
// would ever remove it. Only this program's own shape counts: a plain file of this user
// beside the target, named after it, untouched for a minute (no write takes that long).
void removeStaleTemporaries(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray prefix = target.mid(slash + 1) + '.';
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0) continue;
        if (!isTemporarySuffix(name + prefix.size())) continue;
        struct stat info {};
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (now - info.st_mtime < staleTemporarySeconds) continue;
        ::unlinkat(fd, name, 0);
    }
    ::closedir(dir);
}

} // namespace

QString SafeFileResult::reason() const
{
    return ok() ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

SafeFileResult SafeFile::write(const QString& path, const QByteArray& bytes, int mode)
{
    const QByteArray target = QFile::encodeName(path);
    removeStaleTemporaries(target);
    QByteArray temporary = target + ".XXXXXX";
    // mkstemp creates the file 0600: a private file is never readable by others, not even briefly.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failed(Step::Create, errno);
    const auto discard = [&](Step step, int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(step, error);
    };
    for (qsizetype written = 0; written < bytes.size();) {
        if (const int e = injected(Step::Write)) return discard(Step::Write, e);
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return discard(Step::Write, errno);
        }
        written += n;
    }
    if (::fchmod(fd, mode_t(mode)) != 0) return discard(Step::Write, errno);
    if (const int e = injected(Step::Sync)) return discard(Step::Sync, e);
    if (::fsync(fd) != 0) return discard(Step::Sync, errno);
    if (const int e = injected(Step::Close); e || ::close(fd) != 0) {
        const int error = e ? e : errno;
        if (e) ::close(fd);
        ::unlink(temporary.constData());
        return failed(Step::Close, error);
    }
    // rename() refuses to put a file where a folder stands (EISDIR), so that case is reported too.
    const int e = injected(Step::Commit);
    if (e || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = e ? e : errno;
        ::unlink(temporary.constData());
        return failed(Step::Commit, error);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return {};
}

SafeFileResult SafeFile::makePrivateFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    QString path;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return failed(Step::Folder, errno);
    }
    struct stat info {};
    const QByteArray native = QFile::encodeName(absolute);
    if (::stat(native.constData(), &info) != 0) return failed(Step::Folder, errno);
    if (!S_ISDIR(info.st_mode)) return failed(Step::Folder, ENOTDIR);
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) return failed(Step::Folder, errno);
    return {};
}

void SafeFile::failNextWriteForTesting(SafeFileResult::Step step, int error)
{
    injectedError.store(error);
    injectedStep.store(step);
}

} // namespace corvel
