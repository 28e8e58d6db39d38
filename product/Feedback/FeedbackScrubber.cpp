/*
 * Replaces the user's home folder, login and host name in attachment names and contents. scrub()
 * sends plain files through scrubbedMember() and archives through scrubbedArchive(), which unpacks
 * into a private temporary folder, passes each regular file to scrubbedMember() and packs the
 * results anew. All replacing happens in scrubText(), for member paths too. What cannot be decoded
 * as text is refused: a single file raises FeedbackScrubError, while an archive member is only
 * left out and listed.
 */
#include "FeedbackScrubber.h"

#include "FeedbackScrubError.h"
#include "PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int toolTimeoutMilliseconds = 120000;

QString wholeWord(const QString& word)
{
    // The lookarounds consume nothing, so the neighbouring characters survive. With the word
    // "ann", "user=ann;" matches, while "joann" and "ann_2" do not.
    return QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])").arg(QRegularExpression::escape(word));
}

// A folder path, not the start of a longer name.
QString folderPath(const QString& path)
{
    // "/home/ann" matches in "/home/ann/log.txt" but not in "/home/anna" or "/home/ann-old".
    return QStringLiteral("%1(?![A-Za-z0-9._-])").arg(QRegularExpression::escape(path));
}

// Returns only if the tool exits normally with a code up to allowedExitCode; otherwise it throws.
// Output and error channels are merged, so the exception for a failed run carries whatever the
// tool printed.
void run(const QString& program, const QStringList& arguments, const QString& folder, int allowedExitCode)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(toolTimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        throw FeedbackScrubError(QStringLiteral("%1 did not run: %2").arg(program, process.errorString()));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() > allowedExitCode) {
        throw FeedbackScrubError(
            QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(process.readAll()).trimmed()));
    }
}

bool isZip(const FeedbackUploadAttachment& attachment)
{
    return attachment.contentType == QLatin1String("application/zip") ||
           attachment.filename.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly refuses an existing file. Two members whose paths become equal by scrubbing
    // therefore raise an error instead of one silently replacing the other.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        throw FeedbackScrubError(QStringLiteral("Cannot write %1").arg(path));
    }
}

} // namespace

FeedbackScrubber::Identity FeedbackScrubber::currentUser()
{
    Identity identity;
    identity.home = QDir::homePath();
    // Programs may record the home folder with its symbolic links resolved, so both spellings are
    // kept. The result is empty if the folder does not exist, and scrubText() then skips it.
    identity.canonicalHome = QFileInfo(identity.home).canonicalFilePath();
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        identity.login = QString::fromLocal8Bit(entry->pw_name);
    } else {
        identity.login = qEnvironmentVariable("USER");
    }
    identity.host = QSysInfo::machineHostName();
    return identity;
}

FeedbackScrubber::FeedbackScrubber(Identity identity) : identity_(std::move(identity)) {}

QString FeedbackScrubber::scrubText(const QString& text, bool markup) const
{
    QString scrubbed = text;
    // With "/home/ann" and "/data/home/ann", replacing the shorter first would turn the longer
    // into "/data~" and leave "/data" behind.
    QStringList homes{identity_.home, identity_.canonicalHome};
    // The longer first, so that neither leaves a piece of the other behind.
    std::sort(homes.begin(), homes.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString home : homes) {
        while (home.size() > 1 && home.endsWith(QLatin1Char('/'))) {
            home.chop(1);
        }
        // A home of "/" or an empty one is skipped, since replacing "/" would damage unrelated
        // paths.
        if (home.size() > 1) {
            scrubbed.replace(QRegularExpression(folderPath(home)), QStringLiteral("~"));
        }
    }
    const auto replaceWord = [&scrubbed, markup](const QString& word, const char* name) {
        if (!word.isEmpty()) {
            const QString placeholder = markup ? QStringLiteral("&lt;%1&gt;").arg(QLatin1String(name))
                                               : QStringLiteral("<%1>").arg(QLatin1String(name));
            scrubbed.replace(QRegularExpression(wholeWord(word)), placeholder);
        }
    };
    // The names come after the home folders: had "ann" been replaced first, "/home/ann" would read
    // "/home/<user>" and no longer match as a home path.
    replaceWord(identity_.login, "user");
    replaceWord(identity_.host, "host");
    return scrubbed;
}

std::optional<QByteArray> FeedbackScrubber::scrubbedMember(const QByteArray& bytes) const
{
    QByteArray text = bytes;
    // A binary property list is converted to XML first, so that its strings can be searched as
    // text; one that cannot be parsed counts as not text.
    if (bytes.startsWith("bplist")) {
        try {
            text = PropertyList::toData(PropertyList::fromData(bytes), PropertyList::Format::xml);
        } catch (const PropertyListError&) {
            return std::nullopt;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString makes the decoder run, so hasError() on the next line speaks
    // for the whole input.
    const QString decoded = decoder.decode(text);
    // A zero byte is valid UTF-8 and needs its own test. It catches, for example, plain ASCII
    // stored as UTF-16, where every other byte is zero.
    if (decoder.hasError() || text.contains('\0')) {
        return std::nullopt;
    }
    const bool markup = decoded.trimmed().startsWith(QLatin1Char('<'));
    return scrubText(decoded, markup).toUtf8();
}

FeedbackUploadAttachment FeedbackScrubber::scrub(const FeedbackUploadAttachment& attachment) const
{
    // The name is scrubbed before anything can fail, so the error message below does not carry the
    // original.
    const QString name = scrubText(attachment.filename);
    if (isZip(attachment)) {
        return {name, attachment.contentType, scrubbedArchive(attachment.data)};
    }
    const std::optional<QByteArray> scrubbed = scrubbedMember(attachment.data);
    if (!scrubbed) {
        throw FeedbackScrubError(QStringLiteral("%1 is not text and cannot be checked").arg(name));
    }
    return {name, attachment.contentType, *scrubbed};
}

QByteArray FeedbackScrubber::scrubbedArchive(const QByteArray& archive) const
{
    QTemporaryDir work;
    if (!work.isValid()) {
        throw FeedbackScrubError(QStringLiteral("Cannot make a folder to scrub an archive in"));
    }
    QFile::setPermissions(work.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString unpacked = work.filePath(QStringLiteral("in"));
    const QString packed = work.filePath(QStringLiteral("out"));
    QDir().mkpath(unpacked);
    QDir().mkpath(packed);
    writeFile(work.filePath(QStringLiteral("archive.zip")), archive);
    // unzip keeps members inside the folder (it strips "../" and leading "/"); exit code 1 is a warning.
    run(unzipPath, {QStringLiteral("-qq"), QStringLiteral("archive.zip"), QStringLiteral("-d"), unpacked},
        work.path(), 1);

    QStringList leftOut;
    int kept = 0;
    // Hidden brings in dot files, and System brings in broken links and special files, so these
    // are also kept or listed as left out.
    QDirIterator members(unpacked, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (members.hasNext()) {
        const QString path = members.next();
        const QFileInfo info = members.fileInfo();
        // Member paths can name the user as well: "home/ann/log.txt" becomes
        // "home/<user>/log.txt".
        const QString relative = scrubText(QDir(unpacked).relativeFilePath(path));
        // Folders are not copied; writeFile() creates those that kept files need, so empty ones
        // vanish. isDir() follows links, hence the extra test: a link to a folder goes on to be
        // listed as left out.
        if (info.isDir() && !info.isSymLink()) {
            continue;
        }
        std::optional<QByteArray> scrubbed;
        // Links are never opened, because their target may lie outside the unpacked folder.
        if (info.isFile() && !info.isSymLink()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                scrubbed = scrubbedMember(file.readAll());
            }
        }
        if (!scrubbed) {
            leftOut.append(relative);
            continue;
        }
        writeFile(packed + QLatin1Char('/') + relative, *scrubbed);
        ++kept;
    }
    if (!leftOut.isEmpty()) {
        leftOut.sort();
        writeFile(packed + QLatin1Char('/') + leftOutListName,
                  (QStringLiteral("Left out because they are not text:\n") + leftOut.join(QLatin1Char('\n')) +
                   QLatin1Char('\n'))
                      .toUtf8());
    }
    // An archive whose members were all left out is still sent, holding just the list.
    if (kept == 0 && leftOut.isEmpty()) {
        throw FeedbackScrubError(QStringLiteral("The archive holds nothing"));
    }
    // The tool runs inside the packed folder so that member paths are relative to it. The new
    // archive goes one level up, or it would lie in the very folder being packed. -X leaves out
    // extra file attributes such as user and group ids.
    run(zipPath,
        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("../scrubbed.zip"),
         QStringLiteral(".")},
        packed, 0);
    QFile result(work.filePath(QStringLiteral("scrubbed.zip")));
    if (!result.open(QIODevice::ReadOnly)) {
        throw FeedbackScrubError(QStringLiteral("The scrubbed archive is missing"));
    }
    return result.readAll();
}
