#include "core/UserDefaults.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

const char* kindTag(UserDefaults::Kind k)
{
    switch (k) {
    case UserDefaults::Kind::Bool: return "bool";
    case UserDefaults::Kind::Integer: return "int";
    case UserDefaults::Kind::Double: return "double";
    case UserDefaults::Kind::Text: return "text";
    case UserDefaults::Kind::Date: return "date";
    case UserDefaults::Kind::TextList: return "texts";
    case UserDefaults::Kind::Dictionary: return "dict";
    case UserDefaults::Kind::Absent: break;
    }
    return "";
}

std::optional<UserDefaults::Kind> kindFromTag(const QString& tag)
{
    using K = UserDefaults::Kind;
    for (K k : {K::Bool, K::Integer, K::Double, K::Text, K::Date, K::TextList, K::Dictionary}) {
        if (tag == QLatin1String(kindTag(k))) return k;
    }
    return std::nullopt;
}

// JSON has no NaN or infinity (Qt writes them as null), so those travel as text.
QJsonValue encodeDouble(double v)
{
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

std::optional<double> decodeDouble(const QJsonValue& j)
{
    if (j.isDouble()) return j.toDouble();
    const QString s = j.toString();
    if (s == u"nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == u"inf") return std::numeric_limits<double>::infinity();
    if (s == u"-inf") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

QJsonValue encode(UserDefaults::Kind k, const QVariant& v)
{
    using K = UserDefaults::Kind;
    switch (k) {
    case K::Bool: return v.toBool();
    case K::Integer: return QString::number(v.toLongLong()); // exact beyond 2^53
    case K::Double: return encodeDouble(v.toDouble());
    case K::Text: return v.toString();
    case K::Date: return v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case K::TextList: return QJsonArray::fromStringList(v.toStringList());
    case K::Dictionary: return QJsonObject::fromVariantMap(v.toMap());
    case K::Absent: break;
    }
    return {};
}

std::optional<QVariant> decode(UserDefaults::Kind k, const QJsonValue& j)
{
    using K = UserDefaults::Kind;
    switch (k) {
    case K::Bool:
        if (j.isBool()) return QVariant(j.toBool());
        break;
    case K::Integer: {
        bool ok = false;
        const qint64 n = j.toString().toLongLong(&ok);
        if (ok) return QVariant(n);
        break;
    }
    case K::Double:
        if (const auto d = decodeDouble(j)) return QVariant(*d);
        break;
    case K::Text:
        if (j.isString()) return QVariant(j.toString());
        break;
    case K::Date: {
        if (!j.isString()) break;
        if (j.toString().isEmpty()) return QVariant(QDateTime()); // an invalid date was stored
        const QDateTime d = QDateTime::fromString(j.toString(), Qt::ISODateWithMs);
        if (d.isValid()) return QVariant(d.toUTC());
        break;
    }
    case K::TextList: {
        if (!j.isArray()) break;
        QStringList list;
        for (const QJsonValue& e : j.toArray()) {
            if (!e.isString()) return std::nullopt;
            list << e.toString();
        }
        return QVariant(list);
    }
    case K::Dictionary:
        if (j.isObject()) return QVariant(j.toObject().toVariantMap());
        break;
    case K::Absent: break;
    }
    return std::nullopt;
}

// "설정을 저장하지 못했어요. <why, in Korean> (<path>)".
QString saveErrorText(const QString& path, const SafeFileResult& result)
{
    QString why;
    switch (result.error) {
    case EISDIR: why = QStringLiteral("설정 파일 자리에 폴더가 있어요"); break;
    case ENOTDIR: why = QStringLiteral("설정 폴더 자리에 파일이 있어요"); break;
    case ENOSPC:
    case EDQUOT: why = QStringLiteral("디스크에 빈 공간이 없어요"); break;
    case EACCES:
    case EPERM: why = QStringLiteral("설정 폴더에 쓸 권한이 없어요"); break;
    case EROFS: why = QStringLiteral("설정 폴더가 읽기 전용이에요"); break;
    default: why = QStringLiteral("시스템 오류: %1").arg(result.reason()); break;
    }
    return QStringLiteral("설정을 저장하지 못했어요. %1 (%2)").arg(why, path);
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent) : QObject(parent), m_path(std::move(filePath))
{
    load();
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* instance = [] {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/CorvelFocus");
        return new UserDefaults(dir + QStringLiteral("/defaults.json"));
    }();
    return *instance;
}

UserDefaults::Kind UserDefaults::kind(const QString& key) const
{
    return m_kinds.value(key, Kind::Absent);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    if (kind(key) != Kind::Bool) return std::nullopt;
    return m_values.value(key).toBool();
}

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    if (kind(key) != Kind::Integer) return std::nullopt;
    return m_values.value(key).toLongLong();
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const Kind k = kind(key);
    if (k != Kind::Double && k != Kind::Integer) return std::nullopt;
    return m_values.value(key).toDouble();
}

std::optional<QString> UserDefaults::text(const QString& key) const
{
    if (kind(key) != Kind::Text) return std::nullopt;
    return m_values.value(key).toString();
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const
{
    if (kind(key) != Kind::Date) return std::nullopt;
    return m_values.value(key).toDateTime();
}

std::optional<QStringList> UserDefaults::textList(const QString& key) const
{
    if (kind(key) != Kind::TextList) return std::nullopt;
    return m_values.value(key).toStringList();
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const
{
    if (kind(key) != Kind::Dictionary) return std::nullopt;
    return m_values.value(key).toMap();
}

void UserDefaults::store(const QString& key, Kind kind, const QVariant& v)
{
    if (m_kinds.value(key) == kind && m_values.value(key) == v) return;
    m_values.insert(key, v);
    m_kinds.insert(key, kind);
    m_unreadable.remove(key);
    save();
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString& key)
{
    const bool known = m_values.remove(key);
    const bool unreadable = m_unreadable.contains(key);
    if (!known && !unreadable) return;
    m_kinds.remove(key);
    m_unreadable.remove(key);
    save();
    if (known) Q_EMIT changed(key);
}

void UserDefaults::load()
{
    if (m_path.isEmpty()) return;
    if (QFileInfo(m_path).isDir()) {
        // Nothing set here can ever be kept: said from the start, not at the first change.
        SafeFileResult blocked;
        blocked.step = SafeFileResult::Step::Commit;
        blocked.error = EISDIR;
        m_lastSaveError = saveErrorText(m_path, blocked);
        qWarning("%s", qUtf8Printable(m_lastSaveError));
        return;
    }
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    // A file an older version left readable by everyone becomes private now, not at the next change.
    SafeFile::makePrivateFolder(QFileInfo(m_path).absolutePath());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = file.readAll();
    file.close();

    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        // One entry this version cannot read costs only that entry, never its neighbours.
        const QJsonObject root = doc.object();
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const auto k = kindFromTag(entry.value(QStringLiteral("t")).toString());
            const auto v = k ? decode(*k, entry.value(QStringLiteral("v"))) : std::nullopt;
            if (!v) {
                m_unreadable.insert(it.key(), it.value());
                continue;
            }
            m_values.insert(it.key(), *v);
            m_kinds.insert(it.key(), *k);
        }
    } else {
        // Keep the damaged file for a person to look at and start afresh.
        m_corruptBackup = m_path + QStringLiteral(".corrupt-")
            + QString::number(QDateTime::currentMSecsSinceEpoch());
        QFile::rename(m_path, m_corruptBackup);
    }
}

bool UserDefaults::save()
{
    if (m_path.isEmpty()) return true;
    QJsonObject root = m_unreadable;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const Kind k = m_kinds.value(it.key());
        root.insert(it.key(), QJsonObject{{QStringLiteral("t"), QLatin1String(kindTag(k))},
                                          {QStringLiteral("v"), encode(k, it.value())}});
    }
    SafeFileResult result = SafeFile::makePrivateFolder(QFileInfo(m_path).absolutePath());
    if (result.ok()) result = SafeFile::write(m_path, QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (result.ok()) {
        m_lastSaveError.clear();
        return true;
    }
    m_lastSaveError = saveErrorText(m_path, result);
    qWarning("%s", qUtf8Printable(m_lastSaveError));
    Q_EMIT saveFailed(m_lastSaveError);
    return false;
}

} // namespace corvel
