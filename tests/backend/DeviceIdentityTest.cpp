#include "backend/DeviceIdentity.h"
#include "core/UserDefaults.h"
#include "platform/FakeMachineInfo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QString kFallbackKey = QString::fromLatin1(DeviceIdentity::fallbackIdKey);

bool hasIdShape(const QString& id)
{
    static const QRegularExpression shape(QStringLiteral("^mac-[0-9a-f]{16}$"));
    return shape.match(id).hasMatch();
}

FakeMachineInfo machine(std::optional<QString> machineId)
{
    FakeMachineInfo m;
    m.machineIdValue = std::move(machineId);
    m.hostNameValue = QStringLiteral("devbox");
    m.productNameValue = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    return m;
}

} // namespace

TEST(DeviceIdentity, HashedId_DependsOnlyOnTheMachineIdAsRead)
{
    // The prefix is fixed for good: these values are what other devices and stored rows hold.
    EXPECT_EQ(DeviceIdentity::hashedId(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4")),
        QStringLiteral("mac-d8ca6ada5387c660"));
    EXPECT_EQ(DeviceIdentity::hashedId(QStringLiteral("3D1219C7C4C5404AAA1F6D2A48ADFDA4")),
        QStringLiteral("mac-a85f942a97f80aa4"));

    UserDefaults first;
    UserDefaults second; // a reinstall starts from empty defaults
    first.setText(kFallbackKey, QStringLiteral("mac-0000000000000000"));
    const auto a = machine(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    const auto b = machine(QStringLiteral("0f9e8d7c6b5a49382716051423324150"));
    EXPECT_EQ(DeviceIdentity::compute(a, first).id, DeviceIdentity::compute(a, second).id);
    const QString idB = DeviceIdentity::compute(b, second).id;
    EXPECT_NE(DeviceIdentity::compute(a, second).id, idB);
    EXPECT_TRUE(hasIdShape(idB)) << idB.toStdString();
    // A readable machine id neither reads nor writes the fallback.
    EXPECT_EQ(first.text(kFallbackKey), QStringLiteral("mac-0000000000000000"));
    EXPECT_FALSE(second.contains(kFallbackKey));
}

TEST(DeviceIdentity, NoMachineId_CreatesFallbackOnceAndKeepsIt)
{
    UserDefaults defaults;
    const auto m = machine(std::nullopt);
    const QString created = DeviceIdentity::compute(m, defaults).id;
    EXPECT_TRUE(hasIdShape(created)) << created.toStdString();
    EXPECT_EQ(defaults.text(kFallbackKey), created);
    EXPECT_EQ(DeviceIdentity::compute(m, defaults).id, created);

    UserDefaults other;
    EXPECT_NE(DeviceIdentity::compute(m, other).id, created); // random, not derived from the host

    const auto emptyId = machine(QString());
    EXPECT_EQ(DeviceIdentity::compute(emptyId, defaults).id, created);
}

TEST(DeviceIdentity, StoredFallback_UsedVerbatimAndWrongTypeReplaced)
{
    UserDefaults defaults;
    defaults.setText(kFallbackKey, QStringLiteral("legacy device"));
    EXPECT_EQ(DeviceIdentity::compute(machine(std::nullopt), defaults).id, QStringLiteral("legacy device"));

    UserDefaults wrongType;
    wrongType.setInteger(kFallbackKey, 42);
    const QString id = DeviceIdentity::compute(machine(std::nullopt), wrongType).id;
    EXPECT_TRUE(hasIdShape(id));
    EXPECT_EQ(wrongType.text(kFallbackKey), id);
}

TEST(DeviceIdentity, DisplayName_Rules)
{
    const QString nbsp = QString(QChar(0x00A0));
    const QString long130 = QString(100, u'a') + QString(30, u'b');
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    QString families;
    for (int i = 0; i < 121; ++i)
        families += family;
    struct Case {
        std::optional<QString> computerName;
        QString hostName;
        QString expected;
    } cases[] = {
        { QStringLiteral("민지의") + nbsp + QStringLiteral("노트북"), QStringLiteral("host"),
            QStringLiteral("민지의 노트북") },
        { QStringLiteral("  Studio\n"), QStringLiteral("host"), QStringLiteral("Studio") },
        { nbsp + QStringLiteral("Desk") + nbsp, QStringLiteral("host"), QStringLiteral("Desk") },
        { long130, QStringLiteral("host"), long130.left(120) },
        { families, QStringLiteral("host"), families.left(family.size() * 120) },
        // Blanks are a name: the host name is not consulted, and the name trims to nothing.
        { QStringLiteral("   "), QStringLiteral("host"), QStringLiteral("컴퓨터") },
        { QString(), QStringLiteral("devbox"), QStringLiteral("devbox") },
        { std::nullopt, QStringLiteral(" devbox "), QStringLiteral("devbox") },
        { std::nullopt, QString(), QStringLiteral("컴퓨터") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceIdentity::displayName(c.computerName, c.hostName), c.expected)
            << c.computerName.value_or(QStringLiteral("<none>")).toStdString();
    }

    FakeMachineInfo m = machine(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    m.prettyHostNameValue = QStringLiteral("작업실 PC");
    UserDefaults defaults;
    EXPECT_EQ(DeviceIdentity::compute(m, defaults).name, QStringLiteral("작업실 PC"));
}

TEST(DeviceIdentity, NoModel_LeavesIdAndNameAlone)
{
    UserDefaults defaults;
    FakeMachineInfo withModel = machine(QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    FakeMachineInfo without = withModel;
    without.productNameValue.reset();
    const DeviceIdentity a = DeviceIdentity::compute(withModel, defaults);
    const DeviceIdentity b = DeviceIdentity::compute(without, defaults);
    EXPECT_EQ(a.model, QStringLiteral("ThinkPad X1 Carbon Gen 11"));
    EXPECT_EQ(b.model, std::nullopt);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
}

TEST(DeviceIdentity, Current_IsComputedOnceFromThisMachine)
{
    const DeviceIdentity& first = DeviceIdentity::current();
    EXPECT_EQ(&first, &DeviceIdentity::current());
    EXPECT_TRUE(first.id.startsWith(QStringLiteral("mac-")));
    EXPECT_FALSE(first.name.isEmpty());
    if (const auto machineId = DeviceIdentity::platformUUID()) {
        EXPECT_EQ(first.id, DeviceIdentity::hashedId(*machineId));
    }
}
