#include "backend/DeviceIdentity.h"

#include "core/Graphemes.h"
#include "core/UserDefaults.h"
#include "platform/MachineInfo.h"

#include <QCryptographicHash>
#include <QUuid>

namespace corvel {

namespace {

// Fixed for every build and machine: changing it would give every machine a new id.
constexpr auto kHashPrefix = "corvel-focus-devices:";
constexpr qsizetype kIdHexDigits = 16;
constexpr qsizetype kMaxNameLength = 120;

QString fallbackId(UserDefaults& defaults)
{
    const QString key = QString::fromLatin1(DeviceIdentity::fallbackIdKey);
    if (const auto stored = defaults.text(key)) return *stored;
    const QString id
        = QStringLiteral("mac-") + QUuid::createUuid().toString(QUuid::Id128).toLower().left(kIdHexDigits);
    defaults.setText(key, id);
    return id;
}

} // namespace

const DeviceIdentity& DeviceIdentity::current()
{
    static const DeviceIdentity identity = compute(MachineInfo::system(), UserDefaults::standard());
    return identity;
}

DeviceIdentity DeviceIdentity::compute(const MachineInfo& machine, UserDefaults& defaults)
{
    std::optional<QString> uuid = machine.machineId();
    if (uuid && uuid->isEmpty()) uuid.reset();
    std::optional<QString> model = machine.productName();
    if (model && model->isEmpty()) model.reset();
    return DeviceIdentity {
        uuid ? hashedId(*uuid) : fallbackId(defaults),
        displayName(machine.prettyHostName(), machine.hostName()),
        model,
    };
}

std::optional<QString> DeviceIdentity::platformUUID()
{
    return MachineInfo::system().machineId();
}

std::optional<QString> DeviceIdentity::computerName()
{
    return MachineInfo::system().prettyHostName();
}

std::optional<QString> DeviceIdentity::hardwareModel()
{
    return MachineInfo::system().productName();
}

QString DeviceIdentity::hashedId(const QString& platformUUID)
{
    const QByteArray digest = QCryptographicHash::hash(
        (QString::fromLatin1(kHashPrefix) + platformUUID).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("mac-") + QString::fromLatin1(digest.toHex()).left(kIdHexDigits);
}

QString DeviceIdentity::displayName(const std::optional<QString>& computerName, const QString& hostName)
{
    QString name = computerName && !computerName->isEmpty() ? *computerName : hostName;
    name.replace(QChar(0x00A0), QLatin1Char(' '));
    name = name.trimmed();
    if (name.isEmpty()) return QStringLiteral("컴퓨터");
    return truncateGraphemes(name, kMaxNameLength);
}

} // namespace corvel
