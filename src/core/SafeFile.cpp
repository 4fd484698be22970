#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

using Step = SafeFileResult::Step;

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

} // namespace

QString SafeFileResult::reason() const
{
    return ok() ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

SafeFileResult SafeFile::write(const QString& path, const QByteArray& bytes, int mode)
{
    const QByteArray target = QFile::encodeName(path);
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
