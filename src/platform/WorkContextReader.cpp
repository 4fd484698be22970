#include "platform/WorkContextReader.h"

#include <QDir>
#include <QFileInfo>

namespace corvel {

const QList<WorkContextReader::Provider>& WorkContextReader::providers()
{
    // The agent's desktop app runs on Linux as "claude-desktop" (WM_CLASS "Claude"), and under
    // the vendor's reverse-domain id where it is packaged that way.
    static const QList<Provider> list{
        Provider{{QStringLiteral("com.anthropic.claude"), QStringLiteral("claude")},
                 [] { return claudeProjectContext(QDateTime::currentDateTimeUtc()); }},
    };
    return list;
}

std::optional<QString> WorkContextReader::context(const std::optional<QString>& bundleId)
{
    if (!bundleId || bundleId->isEmpty()) return std::nullopt;
    const QString id = bundleId->toLower();
    for (const auto& provider : providers()) {
        for (const auto& prefix : provider.bundleIdPrefixes) {
            if (!id.startsWith(prefix)) continue;
            if (auto text = provider.read()) return text;
            break;
        }
    }
    return std::nullopt;
}

QString WorkContextReader::claudeProjectsFolder(const QString& homeFolder)
{
    return QDir(homeFolder).filePath(QStringLiteral(".claude/projects"));
}

std::optional<QString> WorkContextReader::claudeProjectContext(const QDateTime& now)
{
    return claudeProjectContext(now, QDir::homePath());
}

std::optional<QString> WorkContextReader::claudeProjectContext(const QDateTime& now, const QString& homeFolder)
{
    const QString folder = claudeProjectsFolder(homeFolder);
    if (!QFileInfo::exists(folder)) return std::nullopt;
    const auto project = newestActiveProjectFolder(folder, now);
    if (!project) return std::nullopt;

    const QString name = QFileInfo(*project).fileName();
    if (!name.startsWith(QLatin1Char('-'))) return std::nullopt;
    QString plain = name;
    plain.replace(QLatin1Char('-'), QLatin1Char('/'));
    QString working;
    if (QFileInfo::exists(plain))
        working = plain;
    else
        working = decodeProjectPath(name).value_or(name);
    return QStringLiteral("claude:") + working;
}

std::optional<QString> WorkContextReader::newestActiveProjectFolder(const QString& folder, const QDateTime& now)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) return std::nullopt;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    std::optional<QString> best;
    QDateTime bestDate;
    for (const auto& entry : entries) {
        const QFileInfo info(dir.filePath(entry));
        if (!info.isDir()) continue;
        const auto date = newestTranscriptDate(info.filePath());
        if (!date) continue;
        if (date->msecsTo(now) > 300'000) continue;
        if (!best || *date > bestDate) {
            best = info.filePath();
            bestDate = *date;
        }
    }
    return best;
}

std::optional<QDateTime> WorkContextReader::newestTranscriptDate(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) return std::nullopt;
    std::optional<QDateTime> newest;
    for (const auto& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (info.suffix() != QLatin1String("jsonl")) continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid()) continue;
        if (!newest || modified > *newest) newest = modified;
    }
    return newest;
}

std::optional<QString> WorkContextReader::decodeProjectPath(const QString& name)
{
    const QStringList parts = name.mid(1).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.isEmpty()) return std::nullopt;

    QString path;
    qsizetype index = 0;
    while (index < parts.size()) {
        QString segment;
        std::optional<QString> found;
        qsizetype next = index;
        for (qsizetype i = index; i < parts.size(); ++i) {
            segment = segment.isEmpty() ? parts[i] : segment + QLatin1Char('-') + parts[i];
            const QString candidate = path + QLatin1Char('/') + segment;
            if (QFileInfo(candidate).isDir()) {
                found = candidate;
                next = i + 1;
            }
        }
        if (!found) break;
        path = *found;
        index = next;
    }
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace corvel
