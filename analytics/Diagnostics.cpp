/*
 * Joins the program to a crash back end loaded at run time and to the local crash handler. One
 * shared State holds the outcome: backend() fills it on first use, later calls read it back, and a
 * null result means nothing is forwarded. start() sets the options, starts the back end, hands
 * over the reports of earlier runs and then installs the handler for this one. Text is passed as
 * UTF-8 char pointers into byte arrays that live at least until the call returns.
 */
#include "Diagnostics.h"

#include "Bundle.h"
#include "CrashBackend.h"
#include "CrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

struct State {
    std::optional<QString> backendPath;
    std::optional<QString> reportsFolder;
    // True once a load was tried, even a failed one, so a missing library costs one attempt and
    // not one per report.
    bool loaded = false;
    const VistrelCrashBackendV1* backend = nullptr;
};

State& state()
{
    static State value;
    return value;
}

// The back end, loaded on first use; none when it is missing or speaks another version.
const VistrelCrashBackendV1* backend()
{
    State& current = state();
    if (current.loaded) {
        return current.backend;
    }
    current.loaded = true;
    const QString path = current.backendPath.value_or(
        Bundle::main().bundlePath() + QStringLiteral("/Contents/Frameworks/libvistrel-crash-backend.so.1"));
    // A full path: dlopen searches nothing.
    if (!QFileInfo(path).isAbsolute()) {
        return nullptr;
    }
    // Never closed: the back end may keep threads and handlers of its own.
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves every symbol during dlopen, so a library with an unresolved one fails here
    // and not in the middle of a later report.
    if (!library) {
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<VistrelCrashBackendEntry>(::dlsym(library, "vistrel_crash_backend_v1"));
    // A library without the entry symbol gives a null candidate, just as an entry that returns
    // null does; neither is stored.
    const VistrelCrashBackendV1* candidate = entry ? entry() : nullptr;
    if (candidate && candidate->abiVersion == VISTREL_CRASH_BACKEND_ABI_VERSION) {
        current.backend = candidate;
    }
    return current.backend;
}

QByteArray text(const QString& value)
{
    return value.toUtf8();
}

// The pointer leads into the caller's bytes, so they must outlive its use. An absent value gives
// null, while an empty text stays an empty string.
const char* optionalText(const std::optional<QByteArray>& value)
{
    return value ? value->constData() : nullptr;
}

std::optional<QByteArray> optionalBytes(const std::optional<QString>& value)
{
    return value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt;
}

QString reportsFolder()
{
    return state().reportsFolder.value_or(CrashHandler::defaultFolder());
}

// Hands the reports of earlier runs to the back end, deleting each one it takes; keeps the newest
// ten of the others.
void handOverReports(const VistrelCrashBackendV1* sender)
{
    QDir folder(reportsFolder());
    // QDir::Time lists the newest first, and `kept` takes over that order, which the trimming
    // below relies on.
    QFileInfoList reports =
        folder.entryInfoList({QStringLiteral("*") + QLatin1String(CrashHandler::reportSuffix)},
                             QDir::Files | QDir::NoSymLinks, QDir::Time);
    QFileInfoList kept;
    for (const QFileInfo& report : reports) {
        const QByteArray path = QFile::encodeName(report.absoluteFilePath());
        if (sender && sender->captureCrashReport(path.constData()) != 0) {
            QFile::remove(report.absoluteFilePath());
        } else {
            kept.append(report);
        }
    }
    // With 13 reports of which the back end takes 1, 12 are kept: indexes 0 to 9 stay and the two
    // oldest, 10 and 11, are removed.
    for (qsizetype index = Diagnostics::keptReports; index < kept.size(); ++index) {
        QFile::remove(kept[index].absoluteFilePath());
    }
}

} // namespace

const Preferences::Key<bool>& Diagnostics::optOut()
{
    static const Preferences::Key<bool> key{QStringLiteral("Diagnostics.optOut"), false};
    return key;
}

void Diagnostics::start(const QString& dsn, bool debug, const Preferences& suite)
{
    const bool allowed = !dsn.isEmpty() && !suite.get(optOut());
    const VistrelCrashBackendV1* started = allowed ? backend() : nullptr;
    if (started) {
        started->setOption("dsn", text(dsn).constData());
        started->setOption("enableAppHangTracking", "false");
        started->setOption("tracesSampleRate", debug ? "1.0" : "0.2");
        started->setOption("enableCaptureFailedRequests", "false");
        if (debug) {
            started->setOption("debug", "true");
            started->setOption("diagnosticLevel", "2");
        }
        started->start();
    }
    // A null `started` sends nothing and only trims the folder. The handler below is installed in
    // either case, so a crash is still written to disk.
    handOverReports(started);
    const QString program = QCoreApplication::applicationName().isEmpty()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                : QCoreApplication::applicationName();
    CrashHandler::install(reportsFolder(), program, QCoreApplication::applicationVersion());
}

void Diagnostics::reportError(const QString& domain, qint64 code, const QString& description)
{
    if (const VistrelCrashBackendV1* sender = backend()) {
        sender->captureError(text(domain).constData(), code, text(description).constData());
    }
}

void Diagnostics::reportMessage(const QString& message)
{
    if (const VistrelCrashBackendV1* sender = backend()) {
        sender->captureMessage(text(message).constData());
    }
}

void Diagnostics::recordBreadcrumb(const QString& message, const QString& category)
{
    // Both receivers take the category first, the reverse of this method's own order. The local
    // ring is filled even when there is no back end.
    CrashHandler::addBreadcrumb(category, message);
    if (const VistrelCrashBackendV1* sender = backend()) {
        sender->addBreadcrumb(2, text(category).constData(), text(message).constData());
    }
}

void Diagnostics::assignUser(const std::optional<QString>& id, const std::optional<QString>& email,
                             const std::optional<QString>& name)
{
    if (const VistrelCrashBackendV1* sender = backend()) {
        // Named locals keep the bytes alive through setUser(); pointers into temporaries made on
        // lines of their own would dangle.
        const auto idBytes = optionalBytes(id);
        const auto emailBytes = optionalBytes(email);
        const auto nameBytes = optionalBytes(name);
        sender->setUser(optionalText(idBytes), optionalText(emailBytes), optionalText(nameBytes));
    }
}

void Diagnostics::clearUser()
{
    if (const VistrelCrashBackendV1* sender = backend()) {
        sender->setUser(nullptr, nullptr, nullptr);
    }
}

void Diagnostics::setBackendPath(const QString& path)
{
    State& current = state();
    // All three fields change together: if the old pointer stayed, a failed load from the new path
    // would still return the earlier back end.
    current.backendPath = path;
    current.loaded = false;
    current.backend = nullptr;
}

void Diagnostics::setReportsFolder(const QString& folder)
{
    state().reportsFolder = folder;
}
