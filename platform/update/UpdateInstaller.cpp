/*
 * Replaces an installed bundle by one unpacked from an archive. stage() lists the archive with
 * tar, checks the names, extracts into a new folder kept in stagingPath_, and returns the staged
 * path once refusedEntry() and the version check pass. swap() takes that path; relaunch() starts
 * whatever then lies at bundlePath_, so it belongs after swap(). finishAfterUpdate() runs in the
 * started program and shares no object with the old one, so it finds the old folders by their name
 * prefix.
 */
#include "UpdateInstaller.h"

#include "BundleInfoPlist.h"
#include "UpdateError.h"

#include <QCoroProcess>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int tarTimeoutMilliseconds = 10 * 60 * 1000;

// "Vistrel.app" gives ".Vistrel.app.update-". stage() and finishAfterUpdate() must both use this
// prefix, or the old folders would not be found.
QString stagingPrefix(const QString& bundleName)
{
    return QLatin1Char('.') + bundleName + QStringLiteral(".update-");
}

QCoro::Task<QByteArray> runTar(const QStringList& arguments)
{
    QProcess tar;
    tar.setProgram(QStringLiteral("tar"));
    tar.setArguments(arguments);
    // Kept apart so that tar's messages cannot mix into the member listing and can be quoted in
    // the error.
    tar.setProcessChannelMode(QProcess::SeparateChannels);
    tar.start();
    auto process = qCoro(tar);
    auto waiting = process.waitForFinished(std::chrono::milliseconds(tarTimeoutMilliseconds));
    const bool finished = co_await std::move(waiting);
    if (!finished || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        // Matters after a timeout, when tar is still running.
        tar.kill();
        throw UpdateError(QStringLiteral("The update archive could not be unpacked: ") +
                          QString::fromLocal8Bit(tar.readAllStandardError()).trimmed());
    }
    co_return tar.readAllStandardOutput();
}

// What in the staged bundle must not be swapped in, named by its path inside the staging; empty when
// nothing. A link that points outside could make the new bundle read or replace files elsewhere; a
// device, pipe or socket is no part of a program; a set-user-ID or set-group-ID bit would hand the
// extracting user's rights (root's, for a system-wide install) to whoever starts the file.
QString refusedEntry(const QString& staging, const QString& root)
{
    const auto named = [&staging](const QString& path, const char* why) {
        return QDir(staging).relativeFilePath(path) + QLatin1String(why);
    };
    struct stat info {};
    // lstat() does not follow links, so a root that is itself a link is refused here instead of
    // being walked at its target.
    if (::lstat(QFile::encodeName(root).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return named(root, " is not a folder");
    }
    // System makes the iterator report broken links, pipes and devices too. Linked folders are
    // reported but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The closing slash keeps a sibling such as "Vistrel.appx" from matching "Vistrel.app".
    const QString prefix = QDir(root).absolutePath() + QLatin1Char('/');
    // Starts with the root itself, which the iterator does not report, so its mode bits are
    // checked as well.
    for (QString path = root; !path.isEmpty(); path = it.hasNext() ? it.next() : QString()) {
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            return named(path, " cannot be read");
        }
        if (S_ISLNK(info.st_mode)) {
            if (!QDir::cleanPath(QFileInfo(path).symLinkTarget()).startsWith(prefix)) {
                return named(path, " links outside the bundle");
            }
        } else if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
            return named(path, " is not a file, folder or link");
        } else if ((info.st_mode & (S_ISUID | S_ISGID)) != 0) {
            return named(path, " has a set-user-ID or set-group-ID bit");
        }
    }
    return {};
}

} // namespace

// cleanPath() drops a trailing slash, with which fileName() would be empty and the bundle would
// have no name.
UpdateInstaller::UpdateInstaller(QString bundlePath) : bundlePath_(QDir::cleanPath(std::move(bundlePath))) {}

bool UpdateInstaller::canInstall() const
{
    const QString parent = QFileInfo(bundlePath_).absolutePath();
    // The exchange changes an entry of the parent and moves the bundle into another folder, which
    // needs write access to both. AT_EACCESS asks for the effective user, whose rights decide the
    // rename.
    return ::faccessat(AT_FDCWD, parent.toLocal8Bit().constData(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, bundlePath_.toLocal8Bit().constData(), W_OK, AT_EACCESS) == 0;
}

bool UpdateInstaller::membersStayInside(const QStringList& members, const QString& bundleName)
{
    for (const QString& member : members) {
        if (member != bundleName && member != bundleName + QLatin1Char('/') &&
            !member.startsWith(bundleName + QLatin1Char('/'))) {
            return false;
        }
        // Compares whole path parts: "Vistrel.app/../../x" is refused, while a name like "a..b"
        // passes.
        if (member.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return false;
        }
    }
    return !members.isEmpty();
}

QCoro::Task<QString> UpdateInstaller::stage(const QString& archivePath, const UpdateItem& item)
{
    // Copies, because the parameters are references that may end while this coroutine is
    // suspended.
    const QString archive = archivePath;
    const UpdateItem expected = item;
    const QString bundleName = QFileInfo(bundlePath_).fileName();
    const QStringList listArguments{QStringLiteral("-tJf"), archive};
    auto listTask = runTar(listArguments);
    const QByteArray listing = co_await std::move(listTask);
    const QStringList members = QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!membersStayInside(members, bundleName)) {
        throw UpdateError(QStringLiteral("The update archive holds files outside ") + bundleName +
                          QLatin1Char('.'));
    }

    // Beside the bundle, so that both lie in one file system, as a rename requires. mkdtemp()
    // replaces the six X in place and lets only the owner enter the folder.
    QByteArray pattern = (QFileInfo(bundlePath_).absolutePath() + QLatin1Char('/') +
                          stagingPrefix(bundleName) + QStringLiteral("XXXXXX"))
                             .toLocal8Bit();
    if (!::mkdtemp(pattern.data())) {
        throw UpdateError(QStringLiteral("The update cannot be staged: ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
    }
    stagingPath_ = QString::fromLocal8Bit(pattern);
    try {
        // As root, tar would otherwise give the files the owners named in the archive.
        const QStringList extractArguments{QStringLiteral("-xJf"), archive, QStringLiteral("-C"),
                                           stagingPath_, QStringLiteral("--no-same-owner")};
        auto extractTask = runTar(extractArguments);
        co_await std::move(extractTask);
        const QString staged = stagingPath_ + QLatin1Char('/') + bundleName;
        if (const QString refused = refusedEntry(stagingPath_, staged); !refused.isEmpty()) {
            throw UpdateError(
                QStringLiteral("The update archive does not hold a usable %1: %2.").arg(bundleName, refused));
        }
        const BundleInfoPlist info(staged);
        // Compares exact text: "2.01" is refused for "2.1", although VersionComparator ranks them
        // equal.
        if (info.text(QStringLiteral("CFBundleShortVersionString")) != expected.version ||
            info.text(QStringLiteral("CFBundleVersion")) != expected.build) {
            throw UpdateError(QStringLiteral("The update archive holds another version than %1 (%2).")
                                  .arg(expected.version, expected.build));
        }
        // stagingPath_ stays set, since the staged bundle lives there until swap() or
        // removeStaging().
        co_return staged;
    } catch (...) {
        removeStaging();
        throw;
    }
}

void UpdateInstaller::swap(const QString& stagedBundlePath)
{
    // Both paths must exist. They trade places in one step, so at no moment is bundlePath_
    // missing.
    if (::renameat2(AT_FDCWD, stagedBundlePath.toLocal8Bit().constData(), AT_FDCWD,
                    bundlePath_.toLocal8Bit().constData(), RENAME_EXCHANGE) != 0) {
        // Read before removeStaging(), whose file calls may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        removeStaging();
        throw UpdateError(QStringLiteral("The update could not be installed: ") + reason);
    }
}

void UpdateInstaller::relaunch() const
{
    // Read after the swap, so the new bundle names its own executable.
    const QString executable = BundleInfoPlist(bundlePath_).text(QStringLiteral("CFBundleExecutable"));
    const QString path = bundlePath_ + QStringLiteral("/Contents/MacOS/") + executable;
    if (executable.isEmpty() || executable.contains(QLatin1Char('/')) ||
        !QProcess::startDetached(path, {QStringLiteral("--after-update"), QString::number(::getpid())})) {
        throw UpdateError(QStringLiteral("The updated program could not be started."));
    }
}

void UpdateInstaller::removeStaging()
{
    // An empty path would make QDir mean the working directory, which would then be removed.
    // Clearing the path makes a second call harmless.
    if (!stagingPath_.isEmpty()) {
        QDir(stagingPath_).removeRecursively();
        stagingPath_.clear();
    }
}

void UpdateInstaller::finishAfterUpdate(const QString& bundlePath, qint64 oldPid, int timeoutMilliseconds)
{
    // A pidfd becomes readable when its process ends, and that process need not be a child. If the
    // old one is already gone the call fails and there is nothing to wait for.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(oldPid), 0));
    if (pidfd >= 0) {
        pollfd waiting{pidfd, POLLIN, 0};
        ::poll(&waiting, 1, timeoutMilliseconds);
        ::close(pidfd);
    }
    const QFileInfo bundle(QDir::cleanPath(bundlePath));
    QDir parent(bundle.absolutePath());
    // The pattern also matches folders left by earlier, interrupted updates. Hidden is needed
    // because the names start with a dot.
    const QStringList leftovers = parent.entryList({stagingPrefix(bundle.fileName()) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        QDir(parent.filePath(name)).removeRecursively();
    }
}
