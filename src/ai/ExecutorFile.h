#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace corvel {

// The per-user executor identity on this machine: the private AI folder and "executor.json".
// The file holds the executor secret, so the folder is 0700 and the file is never readable by
// anyone else, not even for the moment between writing and the mode change.
class ExecutorFile {
public:
    static inline const QString fileName = QStringLiteral("executor.json");

    // <application data>/AI/<USER-UUID in upper case>.
    static QString aiFolder(const QString& applicationDataFolder, const QUuid& userId);

    // Creates the folder with its missing parents (each 0700), then sets the folder to 0700.
    // Throws Error with a Korean description.
    static void prepareFolder(const QString& folder);

    // The register_mac answer with the members this program sets; the answer's own members
    // stay, the five set here replace any of the same name.
    static QJsonObject build(QJsonObject answer, const QString& backendUrl, const QString& aiFolder,
                             const QString& codexBinary, const QString& claudeBinary);

    // Writes compact JSON atomically with mode 0600. Throws Error with a Korean description.
    static void write(const QString& path, const QJsonObject& contents);

    // The first candidate that is an executable file, else `bareName`.
    static QString findTool(const QStringList& candidates, const QString& bareName);
    static QStringList codexCandidates();
    static QStringList claudeCandidates(const QString& homeFolder);

    ExecutorFile() = delete;
};

} // namespace corvel
