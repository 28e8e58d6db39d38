#include "DecodingError.h"
#include "DeviceInfo.h"
#include "TemporaryFolderTest.h"

#include <QFile>

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class DeviceInfoTest : public TemporaryFolderTest {};

} // namespace

TEST(DeviceInfo, OsVersionFromOsRelease)
{
    struct Case {
        QByteArray osRelease;
        QString text;
    };
    const QString kernel = QStringLiteral("6.1.0-18-amd64");
    for (const Case& c : {
             Case{"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian "
                  "GNU/Linux\"\nVERSION_ID=\"12\"\n",
                  QStringLiteral("Debian GNU/Linux 12.0 (6.1.0-18-amd64)")},
             Case{"NAME=Fedora Linux\nVERSION_ID=40.0\n",
                  QStringLiteral("Fedora Linux 40.0 (6.1.0-18-amd64)")},
             Case{"NAME='Alpine Linux'\nVERSION_ID=3.19.1\n",
                  QStringLiteral("Alpine Linux 3.19.1 (6.1.0-18-amd64)")},
             Case{"NAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\n", QStringLiteral("Ubuntu 24.4 (6.1.0-18-amd64)")},
             Case{"NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", QStringLiteral("Arch Linux (6.1.0-18-amd64)")},
             Case{"", QStringLiteral("Linux (6.1.0-18-amd64)")},
         }) {
        EXPECT_EQ(DeviceInfo::osVersionText(c.osRelease, kernel), c.text) << c.osRelease.constData();
    }
    EXPECT_EQ(DeviceInfo::osReleaseValue("NAME=\"Say \\\"hi\\\"\"\n", QStringLiteral("NAME")),
              QStringLiteral("Say \"hi\""));
}

TEST_F(DeviceInfoTest, ReadsTheMachineFromItsFiles)
{
    DeviceInfo::Sources sources;
    sources.osReleasePaths = {
        path(QStringLiteral("missing")),
        writeFile(QStringLiteral("os-release"), "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n")};
    sources.productNamePath = writeFile(QStringLiteral("product_name"), "Standard PC (Q35 + ICH9, 2009)\n");
    sources.kernelRelease = QStringLiteral("6.1.0");
    const auto info = DeviceInfo::current(sources);
    ASSERT_TRUE(info) << "this machine has a machine identifier";
    EXPECT_EQ(info->osVersion, QStringLiteral("Debian GNU/Linux 12.0 (6.1.0)"));
    EXPECT_EQ(info->model, QStringLiteral("Standard PC (Q35 + ICH9, 2009)"));
    // An upper-case UUID that is stable, and not the raw machine identifier.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(info->uuid)
                    .hasMatch())
        << info->uuid.toStdString();
    EXPECT_EQ(DeviceInfo::current(sources)->uuid, info->uuid);
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (machineId.open(QIODevice::ReadOnly)) {
        EXPECT_NE(QString(info->uuid).remove(QLatin1Char('-')).toLower().toUtf8(),
                  machineId.readAll().trimmed());
    }

    // A model that cannot be read leaves the rest standing.
    sources.productNamePath = path(QStringLiteral("no-such-file"));
    EXPECT_EQ(DeviceInfo::current(sources)->model, QString());
    EXPECT_EQ(DeviceInfo::readModel(writeFile(QStringLiteral("long"), QByteArray(300, 'M'))).size(), 128);
}

TEST(DeviceInfo, CodesAllThreeFieldsStrictly)
{
    const DeviceInfo info{QStringLiteral("ABC"), QStringLiteral("Debian 12.0 (6.1)"), QStringLiteral("PC")};
    EXPECT_EQ(DeviceInfo::fromJson(info.toJson()), info);
    QJsonObject extra = info.toJson();
    extra.insert(QStringLiteral("more"), 1);
    EXPECT_EQ(DeviceInfo::fromJson(extra), info);
    QJsonObject missing = info.toJson();
    missing.remove(QStringLiteral("model"));
    EXPECT_THROW(DeviceInfo::fromJson(missing), DecodingError);
    QJsonObject wrong = info.toJson();
    wrong.insert(QStringLiteral("uuid"), 5);
    EXPECT_THROW(DeviceInfo::fromJson(wrong), DecodingError);
    EXPECT_EQ(info.debugDescription(),
              QStringLiteral("DeviceInfo:\nUUID: ABC\nOS Version: Debian 12.0 (6.1)\nModel: PC"));
    EXPECT_EQ(qHash(info), qHash(DeviceInfo(info)));
}
