#include "ai/ExecutorFile.h"

#include "ai/NodeRuntime.h"
#include "core/Error.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstring>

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
    const SafeFileResult result = SafeFile::makePrivateFolder(folder);
    if (!result.ok()) throw folderError(folder, result.error);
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
    const SafeFileResult result = SafeFile::write(path, QJsonDocument(contents).toJson(QJsonDocument::Compact), 0600);
    if (!result.ok()) throw fileError(path, result.error);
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
