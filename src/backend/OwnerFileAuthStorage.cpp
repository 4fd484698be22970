#include "backend/OwnerFileAuthStorage.h"

#include "backend/KeychainAuthStorage.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvel {

OwnerFileAuthStorage::OwnerFileAuthStorage(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.value().isString()) continue;
        const auto decoded = QByteArray::fromBase64Encoding(it.value().toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) m_values.insert(it.key(), *decoded);
    }
}

QString OwnerFileAuthStorage::besideDataFile(const QString& dataFile)
{
    return QFileInfo(dataFile).dir().filePath(QStringLiteral("app-session.json"));
}

void OwnerFileAuthStorage::store(const QString& key, const QByteArray& value)
{
    m_values.insert(key, value);
    write();
}

std::optional<QByteArray> OwnerFileAuthStorage::retrieve(const QString& key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

void OwnerFileAuthStorage::remove(const QString& key)
{
    // A sign-out also clears a copy an earlier run may have left although this one never read it.
    if (!m_values.remove(key) && !QFile::exists(m_path)) return;
    write();
}

SessionKeeping OwnerFileAuthStorage::keeping() const
{
    return m_failed ? SessionKeeping::noService : SessionKeeping::kept;
}

void OwnerFileAuthStorage::write()
{
    if (m_values.isEmpty()) {
        m_failed = QFile::exists(m_path) && !QFile::remove(m_path);
        return;
    }
    QJsonObject values;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        values.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    m_failed = !SafeFile::makePrivateFolder(QFileInfo(m_path).path()).ok()
        || !SafeFile::write(m_path, QJsonDocument(values).toJson(QJsonDocument::Compact), 0600).ok();
}

LocalSessionAuthStorage::LocalSessionAuthStorage(std::shared_ptr<AuthStorage> service, QString file, bool serviceReady)
    : m_service(std::move(service))
    , m_file(std::move(file))
    , m_inFile(!serviceReady)
{
}

namespace {

// In the file in the session's stead: the secret service holds that key's session.
QString inServiceMark(const QString& key)
{
    return QStringLiteral("in the secret service: ") + key;
}

} // namespace

std::optional<QByteArray> LocalSessionAuthStorage::retrieve(const QString& key)
{
    if (auto kept = m_file.retrieve(key)) return kept;
    // A keyring that kept the session at an earlier start but is locked now is asked all the same
    // (it may ask to be unlocked): without the session the user would need a terminal to get in.
    if (m_inFile && !m_file.retrieve(inServiceMark(key))) return std::nullopt;
    auto value = m_service->retrieve(key);
    if (m_service->keeping() != SessionKeeping::kept) useFile();
    return value;
}

void LocalSessionAuthStorage::store(const QString& key, const QByteArray& value)
{
    m_given.insert(key, value);
    if (m_inFile) {
        m_file.remove(inServiceMark(key));
        m_file.store(key, value);
        return;
    }
    m_service->store(key, value);
    if (m_service->keeping() != SessionKeeping::kept) {
        useFile();
        return;
    }
    // One place keeps it: an older copy in the file would outlive a sign-out in the service.
    if (m_file.retrieve(key)) m_file.remove(key);
    if (!m_file.retrieve(inServiceMark(key))) m_file.store(inServiceMark(key), "1");
}

void LocalSessionAuthStorage::remove(const QString& key)
{
    m_given.remove(key);
    const bool inService = !m_inFile || m_file.retrieve(inServiceMark(key));
    m_file.remove(inServiceMark(key));
    m_file.remove(key);
    if (inService) m_service->remove(key);
}

SessionKeeping LocalSessionAuthStorage::keeping() const
{
    if (!m_inFile) return m_service->keeping();
    if (m_file.keeping() == SessionKeeping::kept) return SessionKeeping::kept;
    const SessionKeeping service = m_service->keeping();
    return service == SessionKeeping::kept ? m_file.keeping() : service;
}

void LocalSessionAuthStorage::observe(QObject* context, std::function<void()> answered)
{
    if (!answered) {
        m_service->observe(context, {});
        return;
    }
    // A write the service refused after it was given (its window cancelled, say) goes to the file.
    m_service->observe(context, [this, answered = std::move(answered)] {
        if (!m_inFile && m_service->keeping() != SessionKeeping::kept) useFile();
        answered();
    });
}

QString LocalSessionAuthStorage::sessionFile() const
{
    return m_inFile ? m_file.sessionFile() : QString();
}

void LocalSessionAuthStorage::useFile()
{
    m_inFile = true;
    for (auto it = m_given.constBegin(); it != m_given.constEnd(); ++it) {
        m_file.remove(inServiceMark(it.key()));
        m_file.store(it.key(), it.value());
    }
}

std::shared_ptr<AuthStorage> sessionStorageFor(const BackendChoice& choice, const std::function<bool()>& serviceReady)
{
    if (!choice.local || !choice.local->database.isEmpty()) return nullptr;
    return std::make_shared<LocalSessionAuthStorage>(std::make_shared<KeychainAuthStorage>(),
                                                     OwnerFileAuthStorage::besideDataFile(choice.local->dataFile),
                                                     serviceReady());
}

} // namespace corvel
