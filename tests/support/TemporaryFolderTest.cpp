#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemporaryFolderTest::TemporaryFolderTest()
{
    EXPECT_TRUE(root_.isValid()) << "cannot create a temporary folder";
    const struct {
        const char* variable;
        const char* folder;
    } locations[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
        {"VISTREL_SYSTEM_ROOT", "system"},
        {"VISTREL_CLOUD_DIR", "cloud"},
    };
    for (const auto& location : locations) {
        const QString folder = makeFolder(QString::fromLatin1(location.folder));
        environment_.set(location.variable, QFile::encodeName(folder));
    }
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment_.set("VISTREL_DAEMON_SOCKET", QFile::encodeName(path(QStringLiteral("runtime/daemon.sock"))));
}

QString TemporaryFolderTest::path(const QString& relative) const
{
    return relative.isEmpty() ? root_.path() : root_.filePath(relative);
}

QString TemporaryFolderTest::makeFolder(const QString& relative) const
{
    const QString folder = path(relative);
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    return folder;
}

QString TemporaryFolderTest::writeFile(const QString& relative, const QByteArray& contents) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    out.write(contents);
    return file;
}
