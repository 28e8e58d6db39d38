/*
 * Hands UpdateInstaller::stage() archives built byte by byte and checks the staged bundle or the
 * text of the refusal, and that no staging folder remains. tarXz() turns a list of Member values
 * into tar headers and data and sends them through the xz program; stage() then unpacks them with
 * the real tar. Tar treats devices and special mode bits differently for root and for other users,
 * so a case can carry an AsUser value that changes what is expected.
 */
#include "AwaitTask.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"
#include "UpdateError.h"
#include "UpdateInstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One member of a hand-made tar archive, so that devices and special bits need no rights to pack.
struct Member {
    QByteArray name;
    char type = '0'; // '0' file, '2' symbolic link, '3' character device, '5' folder, '6' FIFO
    int mode = 0644;
    QByteArray contents; // a file's bytes, a link's target
};

// Writes width - 1 octal digits and leaves the field's last byte as the zero it was: 0644 in a
// field of 8 becomes "0000644". The value must fit, because a longer number would make the header
// grow.
void putOctal(QByteArray& header, int offset, int width, qint64 value)
{
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    header.replace(offset, width - 1, digits);
}

// A POSIX ustar archive of `members`, compressed with xz as releases are.
QByteArray tarXz(const QList<Member>& members)
{
    QByteArray tar;
    for (const Member& member : members) {
        // Starts as zeros, so text fields end by themselves and unused ones stay empty.
        QByteArray header(512, '\0');
        header.replace(0, member.name.size(), member.name);
        putOctal(header, 100, 8, member.mode);
        putOctal(header, 108, 8, 0);
        putOctal(header, 116, 8, 0);
        // Only a regular file has data after its header. A link's target goes into the header, and
        // its size is written as 0.
        const bool hasData = member.type == '0';
        putOctal(header, 124, 12, hasData ? member.contents.size() : 0);
        putOctal(header, 136, 12, 1767000000);
        header[156] = member.type;
        if (member.type == '2') {
            header.replace(157, member.contents.size(), member.contents);
        }
        // The length is given because the magic includes its closing zero byte.
        header.replace(257, 6, QByteArray("ustar\0", 6));
        header.replace(263, 2, "00");
        putOctal(header, 329, 8, member.type == '3' ? 1 : 0);
        putOctal(header, 337, 8, member.type == '3' ? 3 : 0);
        // The checksum counts its own field as eight spaces, so this must come after the other
        // fields are filled in.
        header.replace(148, 8, QByteArray(8, ' '));
        int sum = 0;
        for (const char byte : header) {
            // char may be signed; without the cast, bytes from 0x80 up would lower the sum.
            sum += static_cast<unsigned char>(byte);
        }
        // Six digits and a zero byte replace seven of the spaces; the eighth stays, as the format
        // has it.
        header.replace(148, 7, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0');
        tar += header;
        if (hasData) {
            tar += member.contents;
            // Fills the last block: 10 bytes of contents get 502 zeros. The outer remainder keeps
            // a multiple of 512 from getting a whole extra block.
            tar += QByteArray((512 - member.contents.size() % 512) % 512, '\0');
        }
    }
    // Two blocks of zeros mark the end of the archive.
    tar += QByteArray(1024, '\0');
    QProcess xz;
    xz.start(QStringLiteral("xz"), {QStringLiteral("-c")});
    xz.write(tar);
    // xz reads until its input ends, so without this it would wait for more.
    xz.closeWriteChannel();
    EXPECT_TRUE(xz.waitForFinished(60000));
    return xz.readAllStandardOutput();
}

QByteArray infoPlist()
{
    // The version and build must equal those of the item in the test below, or stage() would
    // refuse each bundle for its version.
    return PropertyList::toData(QVariantMap{{"CFBundleExecutable", "Vistrel"},
                                            {"CFBundleShortVersionString", "2.1"},
                                            {"CFBundleVersion", "300"}},
                                PropertyList::Format::xml);
}

// Whether anything under `folder` carries a set-user-ID or set-group-ID bit.
bool holdsSpecialBits(const QString& folder)
{
    // The iterator reports what lies below the folder, not the folder itself.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info {};
        if (::lstat(QFile::encodeName(it.next()).constData(), &info) == 0 &&
            (info.st_mode & (S_ISUID | S_ISGID)) != 0) {
            return true;
        }
    }
    return false;
}

// What tar does in an ordinary user's hands where root's unpacks the entry: refuses to unpack it, or
// drops the bits.
enum class AsUser { same, unpackFails, bitsDropped };

using UpdateInstallerStagingTests = TemporaryFolderTest;

} // namespace

TEST_F(UpdateInstallerStagingTests, OnlyARealFolderOfPlainFilesFoldersAndInsideLinksIsStaged)
{
    // A bundle of the right version outside, for links to lead to.
    const QString outside = makeFolder("outside/Vistrel.app/Contents");
    writeFile("outside/Vistrel.app/Contents/Info.plist", infoPlist());
    // The parent of "Contents", which is the outside bundle itself.
    const QString outsideBundle = QFileInfo(outside).absolutePath();
    // The valid base; most cases add a single entry to it, so that only this entry can cause a
    // refusal.
    const QList<Member> bundle{{"Vistrel.app/", '5', 0755, {}},
                               {"Vistrel.app/Contents/", '5', 0755, {}},
                               {"Vistrel.app/Contents/Info.plist", '0', 0644, infoPlist()}};
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        QList<Member> members;
        // The refusal's reason; empty when the bundle is staged.
        QString reason;
        AsUser otherwise = AsUser::same;
    } cases[] = {
        {"plain files, folders and a link inside",
         bundle + QList<Member>{{"Vistrel.app/Current", '2', 0777, "Contents"}},
         {}},
        {"the bundle a link to a folder outside",
         {{"Vistrel.app", '2', 0777, outsideBundle.toUtf8()}},
         "Vistrel.app is not a folder"},
        {"a link inside to outside",
         bundle + QList<Member>{{"Vistrel.app/Contents/Escape", '2', 0777, outsideBundle.toUtf8()}},
         "Vistrel.app/Contents/Escape links outside the bundle"},
        {"a FIFO", bundle + QList<Member>{{"Vistrel.app/Contents/pipe", '6', 0644, {}}},
         "Vistrel.app/Contents/pipe is not a file, folder or link"},
        {"a device", bundle + QList<Member>{{"Vistrel.app/Contents/null", '3', 0666, {}}},
         "Vistrel.app/Contents/null is not a file, folder or link",
         root ? AsUser::same : AsUser::unpackFails},
        {"a set-user-ID file",
         bundle + QList<Member>{{"Vistrel.app/Contents/tool", '0', 04755, "#!/bin/sh\n"}},
         "Vistrel.app/Contents/tool has a set-user-ID or set-group-ID bit",
         root ? AsUser::same : AsUser::bitsDropped},
        {"a set-group-ID folder", bundle + QList<Member>{{"Vistrel.app/Contents/Shared/", '5', 02755, {}}},
         "Vistrel.app/Contents/Shared has a set-user-ID or set-group-ID bit",
         root ? AsUser::same : AsUser::bitsDropped},
    };
    const QString apps = makeFolder("apps");
    UpdateItem item;
    item.version = "2.1";
    item.build = "300";
    int index = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString archive =
            writeFile(QStringLiteral("archive%1.tar.xz").arg(index++), tarXz(testCase.members));
        // No bundle exists at this path. stage() needs only its name and its parent folder.
        UpdateInstaller installer(apps + "/Vistrel.app");
        QString staged;
        QString message;
        try {
            staged = awaitTask(installer.stage(archive, item));
        } catch (const UpdateError& error) {
            message = error.localizedDescription();
        }
        // With the bits dropped by tar nothing is left to refuse, so the bundle is staged although
        // the case names a reason.
        if (testCase.reason.isEmpty() || testCase.otherwise == AsUser::bitsDropped) {
            ASSERT_FALSE(staged.isEmpty()) << message.toStdString();
            struct stat info {};
            // lstat() would show a link as a link, so only a real folder passes the next check.
            ASSERT_EQ(::lstat(QFile::encodeName(staged).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_FALSE(holdsSpecialBits(staged));
            // A successful stage() keeps its folder for swap(), so it is removed here before the
            // check that nothing is left.
            installer.removeStaging();
        } else if (testCase.otherwise == AsUser::unpackFails) {
            // Only the start is fixed; tar's own words follow.
            EXPECT_TRUE(message.startsWith("The update archive could not be unpacked"))
                << message.toStdString();
        } else {
            EXPECT_EQ(message,
                      "The update archive does not hold a usable Vistrel.app: " + testCase.reason + ".");
        }
        // Hidden is needed to see a staging folder, whose name starts with a dot.
        EXPECT_EQ(QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "no staging is left";
    }
    // Neither unpacking nor removing the staging followed a link and changed the folder outside.
    EXPECT_EQ(QDir(outsideBundle).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Contents"});
}
