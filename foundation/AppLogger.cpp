/*
 * Turns log calls into tagged lines and sends each one to an installed sink or, when none is set,
 * to the systemd journal with standard error as the fallback. The per-level methods and the
 * exception overloads funnel into log(), which takes a snapshot of the configuration, picks an
 * emoji, drops disabled types and then delivers an Entry. Configuration and file emojis share one
 * mutex, the sink has its own, and the enabled types are an atomic bit mask, so these settings can
 * change while other threads log. Separate coroutines read logs back on a worker thread, filtered
 * by a predicate built from log sources.
 */
#include "AppLogger.h"

#include "Bundle.h"
#include "Error.h"
#include "LogExport.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unistd.h>

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace {

// Guards both configurationStorage() and fileEmojis(). It is not recursive, so code holding it
// must not call configuration(), configure(), emoji() or setEmoji(). Like the other accessors here
// it wraps a function-local static, which is built on first use and so is ready even for logging
// during static initialisation.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

AppLogger::Configuration& configurationStorage()
{
    static AppLogger::Configuration configuration{
        Bundle::main().bundleIdentifier().value_or(QStringLiteral("com.norvane.app")), std::nullopt,
        QStringLiteral("main")};
    return configuration;
}

QHash<QString, QString>& fileEmojis()
{
    static QHash<QString, QString> table;
    return table;
}

// The sink and the mutex that guards it. It is kept apart from lock(), so swapping the sink does
// not contend with configuration reads.
struct Output {
    std::mutex mutex;
    AppLogger::Sink sink;
};

Output& output()
{
    static Output instance;
    return instance;
}

// One bit per LogType, at the position of the enumerator's numeric value. The starting value 0x1f
// sets bits 0 to 4, so types with those values are enabled until setTypeEnabled() clears them.
std::atomic<unsigned>& enabledTypes()
{
    static std::atomic<unsigned> bits{0x1f};
    return bits;
}

// Whether a line carries its "[file:line] function" part. Info and notice lines go without it.
enum class Form { located, shortForm };

Form form(AppLogger::LogLevel level)
{
    switch (level) {
    case AppLogger::LogLevel::info:
    case AppLogger::LogLevel::notice:
        return Form::shortForm;
    default:
        return Form::located;
    }
}

// Maps a type to a syslog priority, where a lower number is more severe: 7 is debug, 2 is
// critical.
int journalPriority(AppLogger::LogType type)
{
    switch (type) {
    case AppLogger::LogType::debug:
        return 7;
    case AppLogger::LogType::info:
        return 6;
    case AppLogger::LogType::defaultType:
        return 5;
    case AppLogger::LogType::error:
        return 3;
    case AppLogger::LogType::fault:
        return 2;
    }
    // Reached only by a value outside the enumerators above. With no default label, the compiler
    // can warn when a new type is left unmapped.
    return 5;
}

// "void PlayerManager::save(int) const" -> "PlayerManager::save(int) const"
QString functionText(const char* signature)
{
    const QString text = QString::fromUtf8(signature);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype end = open < 0 ? text.size() : open;
    int depth = 0;
    qsizetype start = 0;
    // Walks back from the first parenthesis to the nearest space outside angle brackets; the name
    // starts just after it. Going backwards, '>' opens a nesting level and '<' closes it, so for
    // "void A<int, int>::f(int)" the space after the comma is at depth 1 and is skipped, giving
    // "A<int, int>::f(int)". With no such space, start stays 0 and the whole text is returned.
    for (qsizetype i = end - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('>')) {
            ++depth;
        } else if (c == QLatin1Char('<')) {
            --depth;
        } else if (c == QLatin1Char(' ') && depth == 0) {
            start = i + 1;
            break;
        }
    }
    return text.mid(start);
}

QString lastPathComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// typeid on the reference yields the dynamic type of the thrown object, not std::exception. The
// demangler allocates its result with malloc, hence std::free as the deleter. If demangling fails,
// the mangled name is used as it is.
QString demangledTypeName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

// The running program's name, sent whole: journald's own _COMM is cut short and missing when the
// program has ended before journald reads it.
const QByteArray& processName()
{
    static const QByteArray name = QFileInfo(QStringLiteral("/proc/self/exe"))
                                       .canonicalFilePath()
                                       .section(QLatin1Char('/'), -1)
                                       .toUtf8();
    return name;
}

void writeToJournal(const AppLogger::Entry& entry)
{
    if (!AppLogger::sendToJournal(entry)) {
        // No journal: the same line goes to standard error, in one write so lines never interleave.
        const QByteArray text = entry.line.toUtf8() + '\n';
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
    }
}

} // namespace

bool AppLogger::sendToJournal(const Entry& entry)
{
    const QByteArray line = entry.line.toUtf8();
    // sd_journal_send reports success when the journal's socket is missing, so look for it first.
    const bool journalPresent = ::access("/run/systemd/journal/socket", F_OK) == 0;
    // The CODE_ fields are passed by hand because SD_JOURNAL_SUPPRESS_LOCATION stops the macro
    // from adding this function's own location. Text goes through "%s", so a percent sign in a
    // message is not read as a format. The toUtf8() temporaries live until the end of the full
    // expression, which keeps their pointers valid during the call, and the closing nullptr ends
    // the argument list. A negative result makes writeToJournal() fall back to standard error.
    const int result = !journalPresent ? -1 : sd_journal_send(
        "MESSAGE=%s", line.constData(), "PRIORITY=%i", journalPriority(entry.type), "SYSLOG_IDENTIFIER=%s",
        entry.subsystem.toUtf8().constData(), "VISTREL_SUBSYSTEM=%s", entry.subsystem.toUtf8().constData(),
        "VISTREL_CATEGORY=%s", entry.category.toUtf8().constData(), "VISTREL_PROCESS=%s", processName().constData(),
        "CODE_FILE=%s", entry.file.toUtf8().constData(), "CODE_LINE=%i", entry.lineNumber, "CODE_FUNC=%s",
        entry.function.toUtf8().constData(), nullptr);
    return result >= 0;
}

// Six levels fold into five types: warning and error share LogType::error. Disabling that type
// therefore silences both, and both reach the journal with priority 3.
AppLogger::LogType AppLogger::logType(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return LogType::debug;
    case LogLevel::info:
        return LogType::info;
    case LogLevel::notice:
        return LogType::defaultType;
    case LogLevel::warning:
    case LogLevel::error:
        return LogType::error;
    case LogLevel::critical:
        return LogType::fault;
    }
    return LogType::defaultType;
}

// Info has no entry, so value() returns an empty string and log() adds no prefix unless the file
// has its own emoji.
QString AppLogger::levelEmoji(LogLevel level)
{
    static const QHash<int, QString> emojis{
        {int(LogLevel::debug), QStringLiteral("\U0001F41E")},
        {int(LogLevel::notice), QStringLiteral("\U0001F4E2")},
        {int(LogLevel::warning), QStringLiteral("\u26A0\uFE0F")},
        {int(LogLevel::error), QStringLiteral("\u274C")},
        {int(LogLevel::critical), QStringLiteral("\U0001F525")},
    };
    return emojis.value(int(level));
}

// The key must match the path the compiler reports in the source location, since log() looks up
// the full path and not just the file name. A second call for the same file replaces the first.
void AppLogger::setEmoji(const QString& emoji, const QString& file)
{
    std::lock_guard guard(lock());
    fileEmojis().insert(file, emoji);
}

std::optional<QString> AppLogger::emoji(const QString& file)
{
    std::lock_guard guard(lock());
    const auto it = fileEmojis().constFind(file);
    if (it == fileEmojis().constEnd()) {
        return std::nullopt;
    }
    return *it;
}

AppLogger::Configuration AppLogger::configuration()
{
    std::lock_guard guard(lock());
    return configurationStorage();
}

// An argument of nullopt leaves that setting unchanged. A role once set can't be returned to
// nullopt this way, but an empty string has the same effect on the line, as formatTags() skips it.
void AppLogger::configure(const std::optional<QString>& subsystem, const std::optional<QString>& role,
                          const std::optional<QString>& category)
{
    std::lock_guard guard(lock());
    Configuration& configuration = configurationStorage();
    if (subsystem) {
        configuration.subsystem = *subsystem;
    }
    if (role) {
        configuration.role = *role;
    }
    if (category) {
        configuration.category = *category;
    }
}

// Role "ui", category "main" and flow "42" give "[ui][main][flow:42] ". Empty parts are left out,
// and with none left the result has no trailing space either.
QString AppLogger::formatTags(const std::optional<QString>& role, const QString& category,
                              const std::optional<QString>& flow)
{
    QStringList parts;
    if (role && !role->isEmpty()) {
        parts << *role;
    }
    if (!category.isEmpty()) {
        parts << category;
    }
    if (flow && !flow->isEmpty()) {
        parts << QStringLiteral("flow:") + *flow;
    }
    if (parts.isEmpty()) {
        return {};
    }
    QString tags;
    for (const QString& part : parts) {
        tags += QLatin1Char('[') + part + QLatin1Char(']');
    }
    return tags + QLatin1Char(' ');
}

QString AppLogger::errorMessage(const std::exception& error)
{
    const auto* ours = dynamic_cast<const Error*>(&error);
    const QString type = ours ? ours->typeName() : demangledTypeName(error);
    const QString description = ours ? ours->description() : QString::fromUtf8(error.what());
    // A description that merely repeats the type name says nothing new, so the platform text
    // replaces it. A std::runtime_error("disk full") doesn't come here: its type and description
    // differ, and it becomes "std::runtime_error: disk full – disk full".
    if (description == type) {
        // Both values go into one arg() call, so a "%1" or "%2" inside the first is not
        // substituted by the second.
        const QString platform =
            ours ? ours->platformDescription()
                 : QStringLiteral("Error Domain=%1 Code=0 \"%2\"").arg(type, QString::fromUtf8(error.what()));
        return type + QStringLiteral(": ") + platform;
    }
    const QString localized = ours ? ours->localizedDescription() : QString::fromUtf8(error.what());
    return type + QStringLiteral(": ") + description + QStringLiteral(" \u2013 ") + localized;
}

QStringList AppLogger::LogSource::predicateClauses() const
{
    // Backslashes must be doubled before quotes are escaped; in the other order the backslash
    // added for each quote would be doubled too. The text a"b becomes a\"b.
    const auto escaped = [](QString text) {
        return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    };
    QStringList clauses;
    if (subsystem && !subsystem->isEmpty()) {
        clauses << QStringLiteral("subsystem == \"%1\"").arg(escaped(*subsystem));
    }
    if (process && !process->isEmpty()) {
        clauses << QStringLiteral("process == \"%1\"").arg(escaped(*process));
    }
    return clauses;
}

// Clauses are joined with OR, even the two from a single source: subsystem "a" with process "b"
// gives (subsystem == "a") OR (process == "b"), which matches entries meeting either one. With no
// clauses the result is a general filter on log events.
QString AppLogger::predicate(const QList<LogSource>& sources)
{
    QStringList clauses;
    for (const LogSource& source : sources) {
        for (const QString& clause : source.predicateClauses()) {
            clauses << QLatin1Char('(') + clause + QLatin1Char(')');
        }
    }
    return clauses.isEmpty() ? QStringLiteral("eventType == logEvent") : clauses.join(QStringLiteral(" OR "));
}

QCoro::Task<QStringList> AppLogger::exportLogs(const QString& predicate, int hours, int maxLines,
                                               bool unlimited)
{
    // The error travels back as a value: QFuture would wrap it in QUnhandledException.
    struct Outcome {
        QStringList lines;
        std::exception_ptr error;
    };
    // No temporaries inside co_await expressions: GCC 12 destroys them twice.
    QFuture<Outcome> future =
        QtConcurrent::run([predicate = predicate, hours, maxLines, unlimited]() -> Outcome {
            try {
                return {LogExport::exportLogs(predicate, hours, maxLines, unlimited), nullptr};
            } catch (...) {
                return {{}, std::current_exception()};
            }
        });
    const Outcome outcome = co_await future;
    if (outcome.error) {
        // Rethrown on the awaiting side, so the caller can catch the original exception type.
        std::rethrow_exception(outcome.error);
    }
    co_return outcome.lines;
}

QCoro::Task<QStringList> AppLogger::exportLogs(const QList<LogSource>& sources, int hours, int maxLines,
                                               bool unlimited)
{
    // The sources are read in full before the first suspension. The resulting string lives in the
    // coroutine frame, so the reference handed to the other overload stays valid while it runs.
    const QString text = predicate(sources);
    QCoro::Task<QStringList> task = exportLogs(text, hours, maxLines, unlimited);
    co_return co_await task;
}

// An empty sink brings back delivery to the journal.
void AppLogger::setSink(Sink sink)
{
    std::lock_guard guard(output().mutex);
    output().sink = std::move(sink);
}

// fetch_or and fetch_and change one bit atomically, so threads switching different types at once
// don't lose each other's update.
void AppLogger::setTypeEnabled(LogType type, bool enabled)
{
    const unsigned bit = 1u << unsigned(type);
    if (enabled) {
        enabledTypes().fetch_or(bit);
    } else {
        enabledTypes().fetch_and(~bit);
    }
}

bool AppLogger::isTypeEnabled(LogType type)
{
    return enabledTypes().load() & (1u << unsigned(type));
}

void AppLogger::log(LogLevel level, const QString& message, const std::optional<QString>& category,
                    const std::optional<QString>& flow, const Location& location)
{
    const Configuration configuration = AppLogger::configuration();
    const QString categoryInEffect = category.value_or(configuration.category);
    const QString filePath = QString::fromUtf8(location.file_name());
    const QString fileName = lastPathComponent(filePath);
    const QString chosenEmoji = emoji(filePath).value_or(levelEmoji(level));
    const QString function = functionText(location.function_name());

    QString prefix;
    // The location part depends on the emoji: a file whose emoji was set to an empty string gets
    // neither, whatever the level.
    if (!chosenEmoji.isEmpty()) {
        prefix = chosenEmoji + QLatin1Char(' ');
        if (form(level) == Form::located) {
            prefix += QStringLiteral("[%1:%2] %3 ").arg(fileName, QString::number(location.line()), function);
        }
    }
    const LogType type = logType(level);
    if (!isTypeEnabled(type)) {
        return;
    }
    const Entry entry{type,
                      configuration.subsystem,
                      categoryInEffect,
                      formatTags(configuration.role, categoryInEffect, flow) + prefix + message,
                      filePath,
                      int(location.line()),
                      function};
    // The sink is copied under the mutex and called after its release. A sink may therefore log or
    // call setSink() itself without deadlock, but several threads can be inside it at once, and a
    // call already under way may still use the old sink after setSink() returns.
    Sink sink;
    {
        std::lock_guard guard(output().mutex);
        sink = output().sink;
    }
    if (sink) {
        sink(entry);
    } else {
        writeToJournal(entry);
    }
}

// Defines two overloads per level. The short one passes nullopt as category, so log() uses the
// configured one. Both hand the location on unchanged, so the line reports the location received
// and not this macro's expansion.
#define APPLOGGER_LEVEL(name, level)                                                                         \
    void AppLogger::name(const QString& message, Location location)                                          \
    {                                                                                                        \
        log(LogLevel::level, message, std::nullopt, std::nullopt, location);                                 \
    }                                                                                                        \
    void AppLogger::name(const QString& message, const QString& category,                                    \
                         const std::optional<QString>& flow, Location location)                              \
    {                                                                                                        \
        log(LogLevel::level, message, category, flow, location);                                             \
    }

APPLOGGER_LEVEL(debug, debug)
APPLOGGER_LEVEL(info, info)
APPLOGGER_LEVEL(notice, notice)
APPLOGGER_LEVEL(warning, warning)
APPLOGGER_LEVEL(error, error)
APPLOGGER_LEVEL(critical, critical)

#undef APPLOGGER_LEVEL

void AppLogger::error(const std::exception& error, Location location)
{
    log(LogLevel::error, errorMessage(error), std::nullopt, std::nullopt, location);
}

void AppLogger::error(const std::exception& error, const QString& category,
                      const std::optional<QString>& flow, Location location)
{
    log(LogLevel::error, errorMessage(error), category, flow, location);
}

// Exceptions derived from std::exception are logged and end here, which lets DelayedWork go on to
// its deleteLater(). Anything else thrown passes through to the caller. The entry carries the
// location given to this call, not the place of the throw.
void AppLogger::logErrors(const std::function<void()>& body, Location location)
{
    try {
        body();
    } catch (const std::exception& caught) {
        error(caught, location);
    }
}
