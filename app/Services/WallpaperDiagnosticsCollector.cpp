/*
 * Gathers facts and file copies into a temporary folder, zips the folder and returns the bytes as
 * an attachment. The work has two halves: documentHead reads the settings and screens on the
 * calling thread, then buildArchive runs on a pool thread with its own copies of the environment
 * and of that head. There collectDiagnostics extends the head while filling the payload folder,
 * writeAtomically stores the finished document beside the copies, and zipDirectory packs it all.
 * Failures travel through these steps as exceptions; makeFeedbackAttachment is where they become a
 * log line and an empty result.
 */
#include "WallpaperDiagnosticsCollector.h"

#include "AerialEnvironment.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "BundleReader.h"
#include "DeviceInfo.h"
#include "FileError.h"
#include "IdentifierValidator.h"
#include "PropertyList.h"
#include "RunningApplicationSource.h"
#include "SaveFileCommit.h"
#include "ScreenExtensions.h"
#include "SharedSettings.h"
#include "WallpaperDiagnosticFacts.h"
#include "WallpaperDiagnosticsError.h"
#include "WallpaperStoreAnalysis.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QUuid>
#include <QtConcurrent>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Both paths are relative to a root's rootPath.
const QString manifestFile = QStringLiteral("aerials/manifest/entries.json");
const QString storeFile = QStringLiteral("Store/Index.plist");
// These two words end up in the document under "copies", so changing them changes the report's
// format.
const QString missing = QStringLiteral("missing");
const QString copied = QStringLiteral("copied");

// Joins with one slash and does no cleaning: "/a" and "b/c" give "/a/b/c", while a folder that
// ends in a slash would give a double one.
QString joined(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

// mkpath also makes missing parents and succeeds when the folder is already there, so calling this
// twice for one path is harmless.
void createFolder(const QString& path)
{
    if (!QDir().mkpath(path)) {
        throw FileError(FileError::Operation::create, path, QStringLiteral("the folder could not be made"));
    }
}

// Why a source is not copied or re-encoded: "missing", or why it is skipped (another kind of file, or
// too large); nothing when it may be read.
std::optional<QString> refusal(const QString& path)
{
    // lstat describes a link itself and not its target, so a symbolic link fails the regular-file
    // test below and is skipped.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        // Only a path that does not exist counts as missing. Other failures, such as a folder
        // without search permission, throw and so end the whole collection.
        if (errno == ENOENT) {
            return missing;
        }
        throw FileError(FileError::Operation::read, path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return QStringLiteral("skipped: not a regular file");
    }
    // The limit is inclusive: a file of exactly 8,000,000 bytes is still read. readRegularFile
    // applies the same limit itself, which matters when the file changes after this look at it.
    if (status.st_size > WallpaperDiagnosticFacts::maximumFileSize) {
        return QStringLiteral("skipped: larger than %1 bytes").arg(WallpaperDiagnosticFacts::maximumFileSize);
    }
    return std::nullopt;
}

// A 1920 by 1080 rectangle at the origin becomes "{{0, 0}, {1920, 1080}}".
QString rectangleText(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// No dictionary, no such key and a value that is not a string all give an empty string; a number
// is not converted.
QString infoString(const std::optional<QVariantMap>& info, const QString& key)
{
    const QVariant value = info ? info->value(key) : QVariant();
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The monitor's own name where it reports one (as a system's display settings show it), else the output's.
QString displayName(const QScreen& screen)
{
    // Either part may be empty, so trimming removes the stray space; when both are empty nothing
    // remains and the output's name is used.
    const QString monitor = (screen.manufacturer() + QLatin1Char(' ') + screen.model()).trimmed();
    return monitor.isEmpty() ? screen.name() : monitor;
}

// The pointer is not owned: a suite given in the environment must live until documentHead has read
// it.
Preferences& suiteOf(const WallpaperDiagnosticsCollector::Environment& environment)
{
    return environment.suite ? *environment.suite : SharedSettings::suite();
}

} // namespace

QCoro::Task<std::optional<FeedbackUploadAttachment>> WallpaperDiagnosticsCollector::makeFeedbackAttachment()
{
    // Lives in this coroutine's frame, so the reference handed to the other overload stays valid
    // while its task is awaited.
    const Environment environment;
    QCoro::Task<std::optional<FeedbackUploadAttachment>> task = makeFeedbackAttachment(environment);
    co_return co_await task;
}

QCoro::Task<std::optional<FeedbackUploadAttachment>>
WallpaperDiagnosticsCollector::makeFeedbackAttachment(const Environment& environment)
{
    // A reference parameter is not copied into the coroutine's frame, and the caller's object may
    // be gone by the time the coroutine resumes. The copy is therefore made before the first
    // suspension.
    const Environment own = environment;
    try {
        QCoro::Task<FeedbackUploadAttachment> task = collectAttachment(own);
        FeedbackUploadAttachment attachment = co_await task;
        co_return attachment;
    } catch (const Error& error) {
        // The message for an archive that is too large is already a full sentence, so it is logged
        // as it stands; other errors get the prefix.
        const auto* diagnostics = dynamic_cast<const WallpaperDiagnosticsError*>(&error);
        const bool tooLarge =
            diagnostics && diagnostics->kind() == WallpaperDiagnosticsError::Kind::archiveTooLarge;
        AppLogger::warning(tooLarge ? error.localizedDescription()
                                    : QStringLiteral("Unable to collect wallpaper diagnostics: ") +
                                          error.localizedDescription());
    } catch (const std::exception& error) {
        // Reached by standard exceptions that are not an Error, such as std::bad_alloc.
        AppLogger::warning(QStringLiteral("Unable to collect wallpaper diagnostics: ") +
                           QString::fromLocal8Bit(error.what()));
    }
    // Both handlers fall through to here, so the caller can send its report without the
    // attachment.
    co_return std::nullopt;
}

QCoro::Task<FeedbackUploadAttachment>
WallpaperDiagnosticsCollector::collectAttachment(const Environment& environment)
{
    const Environment own = environment;
    // Must be complete before the worker starts: QScreen objects belong to the GUI thread, so the
    // worker receives finished JSON and never a screen. This is why the function has to be called
    // on the main thread.
    const QJsonObject head = documentHead(own);
    // The error travels back as a value: QFuture would wrap it in QUnhandledException.
    struct Outcome {
        // Meaningful only while error is null; after a failure it is default-constructed.
        FeedbackUploadAttachment attachment;
        std::exception_ptr error;
    };
    // Captures by value, so the worker does not depend on this coroutine's frame.
    QFuture<Outcome> future = QtConcurrent::run([own, head]() -> Outcome {
        try {
            return {buildArchive(own, head), nullptr};
        } catch (...) {
            // The exception pointer keeps the thrown type, so makeFeedbackAttachment can still
            // recognise a WallpaperDiagnosticsError after the change of thread.
            return {{}, std::current_exception()};
        }
    });
    // Suspends instead of blocking, so the main thread's event loop keeps running while the worker
    // copies and zips.
    const Outcome outcome = co_await future;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    co_return outcome.attachment;
}

FeedbackUploadAttachment WallpaperDiagnosticsCollector::buildArchive(const Environment& environment,
                                                                     const QJsonObject& head)
{
    const QString temporary =
        environment.temporaryFolder.isEmpty() ? QDir::tempPath() : environment.temporaryFolder;
    // The fresh UUID gives each call its own folder, so collections that overlap do not mix their
    // files.
    const QString working =
        joined(temporary, QStringLiteral("VistrelWallpaperDiagnostics-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Private to this user: the copies hold the user's login name and paths.
    if (::mkdir(QFile::encodeName(working).constData(), 0700) != 0) {
        // mkdir also fails when the name already exists, so the code below works in a folder made
        // here and its cleanup removes nothing that was there before. Nothing needs removing yet,
        // hence the throw outside the try block.
        throw FileError(FileError::Operation::create, working, errno);
    }
    // From here on the folder exists, so both ways out of this block have to remove it.
    try {
        const QString payload = joined(working, payloadName);
        createFolder(payload);
        const QJsonObject document = collectDiagnostics(payload, head, environment);
        writeAtomically(joined(payload, QStringLiteral("wallpaper-diagnostics.json")),
                        QJsonDocument(document).toJson(QJsonDocument::Indented));
        // The zip lies beside the payload folder and not inside it; otherwise the archiver would
        // meet its own output while packing.
        const QString zip = joined(working, archiveName);
        zipDirectory(payload, zip, environment);
        const qint64 size = QFileInfo(zip).size();
        // Checked before the file is opened, so an oversized archive is never loaded into memory.
        // 8,000,000 bytes pass, 8,000,001 throw.
        if (size > maximumArchiveSize) {
            throw WallpaperDiagnosticsError(
                WallpaperDiagnosticsError::Kind::archiveTooLarge,
                QStringLiteral("Wallpaper diagnostics zip too large for feedback upload: %1 bytes")
                    .arg(size));
        }
        QFile file(zip);
        if (!file.open(QIODevice::ReadOnly)) {
            throw FileError(FileError::Operation::read, zip, file.errorString());
        }
        FeedbackUploadAttachment attachment{archiveName, QStringLiteral("application/zip"), file.readAll()};
        // The bytes are in memory by now, so the attachment does not depend on the folder.
        removeItemIgnoringErrors(working);
        return attachment;
    } catch (...) {
        removeItemIgnoringErrors(working);
        throw;
    }
}

// "createdAt" is therefore the moment the head was read, before any file was copied.
QJsonObject WallpaperDiagnosticsCollector::documentHead(const Environment& environment)
{
    const AerialStorePaths paths(environment.systemRoot);
    return {{QStringLiteral("createdAt"),
             WallpaperDiagnosticFacts::internetDateTime(QDateTime::currentDateTimeUtc())},
            {QStringLiteral("app"), appFacts()},
            {QStringLiteral("system"), systemFacts(paths)},
            {QStringLiteral("settings"), settingsFacts(suiteOf(environment))},
            {QStringLiteral("screens"), screensFacts()}};
}

QJsonObject WallpaperDiagnosticsCollector::collectDiagnostics(const QString& payloadPath,
                                                              const QJsonObject& head,
                                                              const Environment& environment)
{
    // The insertions below detach this copy, so the caller's head stays unchanged.
    QJsonObject document = head;
    // In an archive run this is used on the worker thread, so a source given in the environment
    // must work away from the main thread.
    const std::shared_ptr<RunningApplicationSource> source =
        environment.processes ? environment.processes : RunningApplicationSource::system();
    document.insert(QStringLiteral("runningWallpaperProcesses"), runningWallpaperProcesses(*source));
    createFolder(joined(payloadPath, QStringLiteral("raw")));
    createFolder(joined(payloadPath, QStringLiteral("parsed")));
    QJsonArray roots;
    // Each root fills its own subfolder of "raw" and "parsed". An exception from one root ends the
    // loop, and no partial document is returned.
    for (const DiagnosticRoot& root :
         WallpaperDiagnosticFacts::diagnosticRoots(AerialStorePaths(environment.systemRoot))) {
        roots.append(rootFacts(root, payloadPath));
    }
    document.insert(QStringLiteral("wallpaperRoots"), roots);
    return document;
}

QJsonObject WallpaperDiagnosticsCollector::rootFacts(const DiagnosticRoot& root, const QString& payloadPath)
{
    // The label becomes a folder name.
    validateIdentifier(root.label);
    const QString raw = joined(joined(payloadPath, QStringLiteral("raw")), root.label);
    const QString parsed = joined(joined(payloadPath, QStringLiteral("parsed")), root.label);
    createFolder(raw);
    createFolder(parsed);
    const QString manifest = joined(root.rootPath, manifestFile);
    const QString store = joined(root.rootPath, storeFile);
    // Only the last name is kept: "aerials/manifest/entries.json" lands in
    // "raw/<label>/entries.json".
    const QString manifestCopy = copyIfPresent(manifest, joined(raw, QStringLiteral("entries.json")));
    const QString storeCopy = copyIfPresent(store, joined(raw, QStringLiteral("Index.plist")));
    // The returned word is not recorded; a missing or skipped store simply leaves no XML file. A
    // store that does not parse throws here, before any analysis.
    writeXMLPropertyList(store, joined(parsed, QStringLiteral("Index.xml.plist")));
    // The facts and analyses are given the original paths and not the copies, so a file that
    // changes in between can differ from its copy in the archive.
    return {{QStringLiteral("label"), root.label},
            {QStringLiteral("rootPath"), root.rootPath},
            {QStringLiteral("isRealHomeRoot"), root.isRealHomeRoot},
            {QStringLiteral("files"),
             QJsonObject{{QStringLiteral("entries"), WallpaperDiagnosticFacts::fileFacts(manifest)},
                         {QStringLiteral("index"), WallpaperDiagnosticFacts::fileFacts(store)}}},
            {QStringLiteral("copies"),
             QJsonObject{{QStringLiteral("entries"), manifestCopy}, {QStringLiteral("index"), storeCopy}}},
            {QStringLiteral("manifest"), WallpaperStoreAnalysis::manifestAnalysis(manifest)},
            {QStringLiteral("index"), WallpaperStoreAnalysis::indexAnalysis(store)},
            {QStringLiteral("consistency"), WallpaperStoreAnalysis::consistencyReport(manifest, store)}};
}

// zipPath must be absolute, since a relative one would be resolved against the folder's parent.
// folderPath must not end in a slash, as its file name would then be empty.
void WallpaperDiagnosticsCollector::zipDirectory(const QString& folderPath, const QString& zipPath,
                                                 const Environment& environment)
{
    const QFileInfo folder(folderPath);
    QProcess process;
    // For "/tmp/x/wallpaper-diagnostics" zip runs in "/tmp/x" and is given just
    // "wallpaper-diagnostics".
    process.setWorkingDirectory(folder.absolutePath());
    // With both streams discarded, a failure is known only by how the process ends.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // zip takes further options from these variables; the archive's contents are ours to choose.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove(QStringLiteral("ZIPOPT"));
    variables.remove(QStringLiteral("ZIP"));
    process.setProcessEnvironment(variables);
    // -X leaves out extra file attributes, -y stores a link as a link.
    process.start(environment.archiverPath, {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"),
                                             QStringLiteral("-y"), zipPath, folder.fileName()});
    if (!process.waitForStarted()) {
        throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::archiverNotStarted,
                                        QStringLiteral("zip could not be started: ") + process.errorString());
    }
    if (!process.waitForFinished(environment.archiverTimeoutMilliseconds)) {
        process.kill();
        // Waits for the killed process to go away, so that it is no longer writing when the caller
        // removes the folder.
        process.waitForFinished();
        // Dividing by a floating-point number keeps fractions: 60,000 ms reads "60 s" and 1,500 ms
        // reads "1.5 s".
        throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::archiverTimedOut,
                                        QStringLiteral("zip did not finish within %1 s")
                                            .arg(environment.archiverTimeoutMilliseconds / 1000.0));
    }
    // Comes before the status check because an exit code means something only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit) {
        throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::archiverFailed,
                                        QStringLiteral("zip failed: it was stopped by a signal"));
    }
    // Every status but 0 counts as a failure, even if zip left an archive behind. The status is
    // also passed on in the error.
    if (process.exitCode() != 0) {
        throw WallpaperDiagnosticsError(WallpaperDiagnosticsError::Kind::archiverFailed,
                                        QStringLiteral("zip failed with status %1").arg(process.exitCode()),
                                        process.exitCode());
    }
}

QString WallpaperDiagnosticsCollector::copyIfPresent(const QString& sourcePath,
                                                     const QString& destinationPath)
{
    if (const auto refused = refusal(sourcePath)) {
        return *refused;
    }
    const QByteArray data = WallpaperDiagnosticFacts::readRegularFile(sourcePath);
    // Makes the destination's folder itself, so a caller need not prepare it.
    createFolder(QFileInfo(destinationPath).absolutePath());
    writeAtomically(destinationPath, data);
    return copied;
}

// Unlike copyIfPresent, this does not make the destination's folder; rootFacts has done so before
// the call.
QString WallpaperDiagnosticsCollector::writeXMLPropertyList(const QString& sourcePath,
                                                            const QString& destinationPath)
{
    if (const auto refused = refusal(sourcePath)) {
        return *refused;
    }
    const QVariant store = PropertyList::fromData(WallpaperDiagnosticFacts::readRegularFile(sourcePath),
                                                  nullptr, WallpaperDiagnosticFacts::maximumFileSize);
    writeAtomically(destinationPath, PropertyList::toData(store, PropertyList::Format::xml));
    return copied;
}

QJsonObject WallpaperDiagnosticsCollector::appFacts()
{
    const Bundle bundle = Bundle::main();
    const std::optional<QVariantMap> info = bundle.infoDictionary();
    // Values that cannot be found become empty strings, so the three keys are present in every
    // report.
    return {{QStringLiteral("bundleIdentifier"), bundle.bundleIdentifier().value_or(QString())},
            {QStringLiteral("shortVersion"), infoString(info, QStringLiteral("CFBundleShortVersionString"))},
            {QStringLiteral("build"), infoString(info, QStringLiteral("CFBundleVersion"))}};
}

QJsonObject WallpaperDiagnosticsCollector::systemFacts(const AerialStorePaths& paths)
{
    // This is the emulated version the stores are written for; the host's own goes under
    // "hostSystem".
    const QVersionNumber version = AerialEnvironment::emulatedSystemVersion();
    // The stores' home and "/Users/<login>" are emulated below the system root; the real home is $HOME's.
    const QString home = QDir::cleanPath(paths.home);
    const QString realHome = QDir::homePath();
    // Missing parts of the version count as 0: 15.5 is written "15.5.0" and is not Tahoe, 26.0.1
    // is.
    QJsonObject facts{{QStringLiteral("operatingSystemVersion"), QStringLiteral("%1.%2.%3")
                                                                     .arg(version.majorVersion())
                                                                     .arg(version.minorVersion())
                                                                     .arg(version.microVersion())},
                      {QStringLiteral("isTahoeOrNewer"), version.majorVersion() >= 26},
                      {QStringLiteral("userName"), AerialStorePaths::loginName()},
                      {QStringLiteral("homeDirectoryForCurrentUser"), home},
                      {QStringLiteral("nsHomeDirectory"), realHome},
                      {QStringLiteral("usersUsernameHome"), paths.usersHome},
                      {QStringLiteral("homeDirectoryMatchesNSUserNamePath"), home == paths.usersHome},
                      {QStringLiteral("homeDirectoryMatchesNSHomeDirectory"), home == realHome}};
    // The key is left out when the device cannot be described.
    if (const auto device = DeviceInfo::current()) {
        facts.insert(QStringLiteral("hostSystem"), device->osVersion);
    }
    return facts;
}

QJsonObject WallpaperDiagnosticsCollector::settingsFacts(const Preferences& suite)
{
    // Read once, so the state, the mode and both counts belong to the same snapshot.
    const PlayerConfiguration configuration = suite.get(SharedSettings::playerConfiguration());
    return {{QStringLiteral("enableAerialCreation"), suite.get(SharedSettings::enableAerialCreation())},
            {QStringLiteral("forceLegacyAerials"), suite.get(SharedSettings::forceLegacyAerials())},
            {QStringLiteral("daemonConnected"), suite.get(SharedSettings::daemonConnected())},
            {QStringLiteral("playbackState"), toRaw(configuration.playbackState)},
            {QStringLiteral("displayMode"), caseName(configuration.mode)},
            {QStringLiteral("individualQueueCount"), qint64(configuration.individual.size())},
            {QStringLiteral("mirroredQueueCount"), qint64(configuration.mirrored.items.size())}};
}

QJsonArray WallpaperDiagnosticsCollector::screensFacts()
{
    // Compared by pointer below; if there is no primary screen, none is marked as main.
    const QScreen* primary = ScreenExtensions::primary();
    QJsonArray screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screenFacts(*screen, screen == primary));
    }
    return screens;
}

QJsonObject WallpaperDiagnosticsCollector::screenFacts(const QScreen& screen, bool isMain)
{
    // A screen without a UUID keeps its entry, with an empty string. The rectangles are in Qt's
    // device-independent pixels, so a 3840 by 2160 screen at scale 2 can appear as 1920 by 1080.
    const std::optional<QUuid> uuid = ScreenExtensions::screenUuid(screen);
    return {{QStringLiteral("uuid"), uuid ? uuid->toString(QUuid::WithoutBraces).toUpper() : QString()},
            {QStringLiteral("localizedName"), displayName(screen)},
            {QStringLiteral("frame"), rectangleText(screen.geometry())},
            {QStringLiteral("visibleFrame"), rectangleText(screen.availableGeometry())},
            {QStringLiteral("isMain"), isMain}};
}

QJsonArray WallpaperDiagnosticsCollector::runningWallpaperProcesses(RunningApplicationSource& source)
{
    QJsonArray processes;
    for (const RunningApplication& application : source.runningApplications()) {
        if (const auto facts = wallpaperProcessFacts(application)) {
            processes.append(*facts);
        }
    }
    return processes;
}

std::optional<QJsonObject>
WallpaperDiagnosticsCollector::wallpaperProcessFacts(const RunningApplication& application)
{
    const QString bundlePath =
        application.bundleUrl.isLocalFile() ? application.bundleUrl.toLocalFile() : QString();
    // Without a bundle name the executable's file name serves: "/opt/x/WallpaperAgent" gives
    // "WallpaperAgent".
    const QString name =
        BundleReader::bundleName(bundlePath).value_or(QFileInfo(application.executablePath).fileName());
    const QString identifier = application.bundleIdentifier.value_or(QString());
    // Case is ignored and one match is enough, so a process found by its name may be listed with
    // an empty identifier.
    const QString word = QStringLiteral("wallpaper");
    if (!name.contains(word, Qt::CaseInsensitive) && !identifier.contains(word, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("bundleIdentifier"), identifier},
                       {QStringLiteral("processIdentifier"), qint64(application.pid)},
                       {QStringLiteral("bundleURL"), bundlePath}};
}

void WallpaperDiagnosticsCollector::writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // Never write in place: a half-written file must not remain.
    file.setDirectWriteFallback(false);
    // With the fallback off, this fails in a folder where no temporary file can be created, and
    // does not overwrite the target.
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(FileError::Operation::write, path, file.errorString());
    }
    // The explicit flush: a buffered write that fails only while closing would still be committed.
    if (file.write(data) != data.size() || !commitSaveFile(file)) {
        // Taken before cancelWriting, so the error tells of the write or commit that failed. An
        // existing file at the path keeps its old contents.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(FileError::Operation::write, path, reason);
    }
}

// The result is ignored because this also runs while another exception is being handled, which a
// cleanup failure must not replace. The path must not be empty: QDir would take that as the
// current directory.
void WallpaperDiagnosticsCollector::removeItemIgnoringErrors(const QString& path)
{
    // Links inside are removed as links; nothing outside the folder is touched.
    QDir(path).removeRecursively();
}
