#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvel {

// What the user works on inside the frontmost application, from files other tools leave
// behind. Only reads: lists folders, reads dates, tests paths. Safe on any thread.
class WorkContextReader {
public:
    struct Provider {
        QStringList bundleIdPrefixes; // lower case
        std::function<std::optional<QString>()> read;
    };

    static const QList<Provider>& providers();

    static std::optional<QString> context(const std::optional<QString>& bundleId);

    // "claude:" and the working folder of the coding agent's most recently active project.
    static std::optional<QString> claudeProjectContext(const QDateTime& now, const QString& homeFolder);
    static std::optional<QString> claudeProjectContext(const QDateTime& now);
    static QString claudeProjectsFolder(const QString& homeFolder);
    // The project folder with the newest transcript no older than 300 s.
    static std::optional<QString> newestActiveProjectFolder(const QString& folder, const QDateTime& now);
    static std::optional<QDateTime> newestTranscriptDate(const QString& folder);
    // Rebuilds a working folder whose "/" were written as "-" from the directories that exist.
    static std::optional<QString> decodeProjectPath(const QString& name);
};

} // namespace corvel
