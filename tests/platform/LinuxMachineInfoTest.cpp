#include "platform/LinuxMachineInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

class LinuxMachineInfoFiles : public ::testing::Test {
protected:
    void write(const QString& path, const QByteArray& contents)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    QTemporaryDir dir;
    LinuxMachineInfo::Paths paths { dir.filePath("machine-id"), dir.filePath("machine-info"),
        dir.filePath("product_name") };
    LinuxMachineInfo info { paths };
};

} // namespace

TEST_F(LinuxMachineInfoFiles, MissingFiles_GiveNothing)
{
    EXPECT_EQ(info.machineId(), std::nullopt);
    EXPECT_EQ(info.prettyHostName(), std::nullopt);
    EXPECT_EQ(info.productName(), std::nullopt);
}

TEST_F(LinuxMachineInfoFiles, MachineId_OnlyThirtyTwoHexDigits)
{
    struct Case {
        QByteArray contents;
        std::optional<QString> expected;
    } cases[] = {
        { "3d1219c7c4c5404aaa1f6d2a48adfda4\n", QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4") },
        { "3D1219C7C4C5404AAA1F6D2A48ADFDA4", QStringLiteral("3D1219C7C4C5404AAA1F6D2A48ADFDA4") },
        { "uninitialized\n", std::nullopt },
        { "", std::nullopt },
        { "3d1219c7c4c5404aaa1f6d2a48adfda", std::nullopt },
        { "3d1219c7-c4c5-404a-aa1f-6d2a48adfda4", std::nullopt },
    };
    for (const Case& c : cases) {
        write(paths.machineId, c.contents);
        EXPECT_EQ(info.machineId(), c.expected) << c.contents.toStdString();
    }
}

TEST_F(LinuxMachineInfoFiles, PrettyHostName_ReadAsTheShellWould)
{
    struct Case {
        QByteArray contents;
        std::optional<QString> expected;
    } cases[] = {
        { "PRETTY_HOSTNAME=\"민지의 노트북\"\nCHASSIS=laptop\n", QStringLiteral("민지의 노트북") },
        { "PRETTY_HOSTNAME='It''s \"mine\"'", QStringLiteral("Its \"mine\"") },
        { "PRETTY_HOSTNAME=\"say \\\"hi\\\" \\$5 a\\\\b\"", QStringLiteral("say \"hi\" $5 a\\b") },
        { "PRETTY_HOSTNAME=Plain\\ Name  \n", QStringLiteral("Plain Name") },
        { "# PRETTY_HOSTNAME=\"old\"\nPRETTY_HOSTNAME=new\n", QStringLiteral("new") },
        { "PRETTY_HOSTNAME=first\nPRETTY_HOSTNAME=second\n", QStringLiteral("second") },
        { "PRETTY_HOSTNAME=\n", QString() },
        { "MY_PRETTY_HOSTNAME=x\nCHASSIS=desktop\n", std::nullopt },
    };
    for (const Case& c : cases) {
        write(paths.machineInfo, c.contents);
        EXPECT_EQ(info.prettyHostName(), c.expected) << c.contents.toStdString();
    }
}

TEST_F(LinuxMachineInfoFiles, ProductName_TrimmedUpToNul)
{
    write(paths.productName, "20XW004QGE\n");
    EXPECT_EQ(info.productName(), QStringLiteral("20XW004QGE"));
    write(paths.productName, QByteArray("Box\0junk", 8));
    EXPECT_EQ(info.productName(), QStringLiteral("Box"));
    write(paths.productName, "caf\xc3\xa9 \xff\n");
    EXPECT_EQ(info.productName(), QStringLiteral("café \uFFFD"));
    write(paths.productName, " \n");
    EXPECT_EQ(info.productName(), std::nullopt);
}
