#pragma once

#include "backend/AuthStorage.h"
#include "backend/BackendConfig.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace corvel {

// Keeps the session in one owner-only file (0600, its folder 0700). Only for the local backend's
// own data, which lies owner-only in the same folder: whoever can read the file can read the data
// the session guards anyway. A file that cannot be read counts as empty (the user signs in again);
// a write that fails keeps the value for this run and says so through keeping().
class OwnerFileAuthStorage final : public AuthStorage {
public:
    explicit OwnerFileAuthStorage(QString path);

    // The file beside the local backend's data file.
    static QString besideDataFile(const QString& dataFile);

    void store(const QString& key, const QByteArray& value) override;
    std::optional<QByteArray> retrieve(const QString& key) override;
    void remove(const QString& key) override;
    SessionKeeping keeping() const override;
    QString sessionFile() const override { return m_path; }

private:
    void write();

    QString m_path;
    QHash<QString, QByteArray> m_values;
    bool m_failed = false;
};

// The local backend's session: in the desktop's secret service while that keeps it without
// asking (a keyring unlocked at login), else in an owner-only file beside the data, so that no
// start waits on a keyring's password window or ends at the sign-in screen. A session an
// earlier start kept in the file is found there first. The service is not touched at all when it
// was not ready at the start.
class LocalSessionAuthStorage final : public AuthStorage {
public:
    LocalSessionAuthStorage(std::shared_ptr<AuthStorage> service, QString file, bool serviceReady);

    void store(const QString& key, const QByteArray& value) override;
    std::optional<QByteArray> retrieve(const QString& key) override;
    void remove(const QString& key) override;
    SessionKeeping keeping() const override;
    void observe(QObject* context, std::function<void()> answered) override;
    QString sessionFile() const override;

private:
    // The service did not keep what it was given: from now on the file keeps everything.
    void useFile();

    std::shared_ptr<AuthStorage> m_service;
    OwnerFileAuthStorage m_file;
    bool m_inFile;
    QHash<QString, QByteArray> m_given;
};

// Where this run keeps its session: for the local backend over the user's own file, the secret
// service while `serviceReady` says it keeps one without asking, else the file beside the data;
// null for a shared database and a named (hosted) backend, whose sessions stay in the secret
// service (the client's default).
std::shared_ptr<AuthStorage> sessionStorageFor(const BackendChoice& choice, const std::function<bool()>& serviceReady);

} // namespace corvel
