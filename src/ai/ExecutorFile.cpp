#include "ai/ExecutorFile.h"

#include "ai/NodeRuntime.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error folderError(const QString& path, int error)
{
    return Error(QStringLiteral("AI 폴더를 준비하지 못했어요 (%1: %2).").arg(path, systemReason(error)));
}

Error fileError(const QString& path, int error)
{
    return Error(QStringLiteral("AI 실행 정보를 저장하지 못했어요 (%1: %2).").arg(path, systemReason(error)));
}

} // namespace

QString ExecutorFile::aiFolder(const QString& applicationDataFolder, const QUuid& userId)
{
    return QDir(applicationDataFolder).filePath(QStringLiteral("AI/") + userId.toString(QUuid::WithoutBraces).toUpper());
}

void ExecutorFile::prepareFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) throw folderError(path, errno);
    }
    if (!QFileInfo(absolute).isDir()) throw folderError(absolute, ENOTDIR);
    if (::chmod(QFile::encodeName(absolute).constData(), 0700) != 0) throw folderError(absolute, errno);
}

QJsonObject ExecutorFile::build(QJsonObject answer, const QString& backendUrl, const QString& aiFolder,
                                const QString& codexBinary, const QString& claudeBinary)
{
    answer.insert(QStringLiteral("location"), QStringLiteral("mac"));
    answer.insert(QStringLiteral("supabaseUrl"), backendUrl);
    answer.insert(QStringLiteral("directory"), QDir(aiFolder).filePath(QStringLiteral("runtime")));
    answer.insert(QStringLiteral("codexBinary"), codexBinary);
    answer.insert(QStringLiteral("claudeBinary"), claudeBinary);
    return answer;
}

void ExecutorFile::write(const QString& path, const QJsonObject& contents)
{
    const QByteArray bytes = QJsonDocument(contents).toJson(QJsonDocument::Compact);
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp creates the file 0600, so the secret is never readable by others on disk.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw fileError(path, errno);
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fileError(path, error);
    };
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw discard(errno);
        }
        written += n;
    }
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) throw discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw fileError(path, error);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw fileError(path, error);
    }
}

QString ExecutorFile::findTool(const QStringList& candidates, const QString& bareName)
{
    for (const QString& candidate : candidates)
        if (NodeRuntime::isExecutableFile(candidate)) return candidate;
    return bareName;
}

QStringList ExecutorFile::codexCandidates()
{
    return {QStringLiteral("/home/linuxbrew/.linuxbrew/bin/codex"), QStringLiteral("/usr/local/bin/codex"),
            QStringLiteral("/usr/bin/codex")};
}

QStringList ExecutorFile::claudeCandidates(const QString& homeFolder)
{
    return {QDir(homeFolder).filePath(QStringLiteral(".local/bin/claude")),
            QStringLiteral("/home/linuxbrew/.linuxbrew/bin/claude"), QStringLiteral("/usr/local/bin/claude")};
}

} // namespace corvel
