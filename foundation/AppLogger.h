#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>

// The one logger of the system. Every line goes to the journal as one entry, with the program's
// tags, an emoji and, for most levels, the source location.
class AppLogger {
public:
    AppLogger() = delete;

    enum class LogLevel { debug, info, notice, warning, error, critical };
    // The journal's entry types, in the order of the platform's unified log.
    enum class LogType { debug, info, defaultType, error, fault };

    struct Configuration {
        QString subsystem;
        std::optional<QString> role;
        QString category;
    };

    // One written entry, as a test sink receives it.
    struct Entry {
        LogType type;
        QString subsystem;
        QString category;
        QString line;
        QString file;
        int lineNumber = 0;
        QString function;
    };
    using Sink = std::function<void(const Entry&)>;

    // One source of log entries, by subsystem, by process name, or both.
    struct LogSource {
        std::optional<QString> subsystem;
        std::optional<QString> process;

        QStringList predicateClauses() const;
    };

    using Location = std::source_location;

    static void debug(const QString& message, Location location = Location::current());
    static void info(const QString& message, Location location = Location::current());
    static void notice(const QString& message, Location location = Location::current());
    static void warning(const QString& message, Location location = Location::current());
    static void error(const QString& message, Location location = Location::current());
    static void error(const std::exception& error, Location location = Location::current());
    static void critical(const QString& message, Location location = Location::current());

    // The same with a category that replaces the configured one for this entry, and an optional flow tag.
    static void debug(const QString& message, const QString& category, const std::optional<QString>& flow,
                      Location location = Location::current());
    static void info(const QString& message, const QString& category, const std::optional<QString>& flow,
                     Location location = Location::current());
    static void notice(const QString& message, const QString& category, const std::optional<QString>& flow,
                       Location location = Location::current());
    static void warning(const QString& message, const QString& category, const std::optional<QString>& flow,
                        Location location = Location::current());
    static void error(const QString& message, const QString& category, const std::optional<QString>& flow,
                      Location location = Location::current());
    static void error(const std::exception& error, const QString& category,
                      const std::optional<QString>& flow, Location location = Location::current());
    static void critical(const QString& message, const QString& category, const std::optional<QString>& flow,
                         Location location = Location::current());

    // Runs `body`; an exception it throws is logged at error level and swallowed.
    static void logErrors(const std::function<void()>& body, Location location = Location::current());

    static void setEmoji(const QString& emoji, const QString& file);
    static std::optional<QString> emoji(const QString& file);

    static Configuration configuration();
    static void configure(const std::optional<QString>& subsystem = std::nullopt,
                          const std::optional<QString>& role = std::nullopt,
                          const std::optional<QString>& category = std::nullopt);

    // Reading entries back: the journal's lines of the last `hours` hours that `predicate` selects,
    // only the last `maxLines` of them unless `unlimited`. Runs off the calling thread and resumes on it;
    // throws LogExportError. The arguments are read before the first suspension, so temporaries are fine.
    static QCoro::Task<QStringList> exportLogs(const QString& predicate, int hours, int maxLines,
                                               bool unlimited);
    static QCoro::Task<QStringList> exportLogs(const QList<LogSource>& sources, int hours, int maxLines,
                                               bool unlimited);
    // The clauses of every source in parentheses, joined with " OR "; "eventType == logEvent" when none.
    static QString predicate(const QList<LogSource>& sources);

    static QString formatTags(const std::optional<QString>& role, const QString& category,
                              const std::optional<QString>& flow);

    static LogType logType(LogLevel level);
    static QString levelEmoji(LogLevel level);
    // The message logged for an error value: type, description and localized description.
    static QString errorMessage(const std::exception& error);

    // Tests read what would be written; an empty sink restores the journal.
    static void setSink(Sink sink);
    // Sends one entry to the journal; false when no journal takes it. A sink that shows the lines
    // elsewhere calls it so that they reach the journal as well.
    static bool sendToJournal(const Entry& entry);
    // Whether the journal takes entries of a type; all are on unless turned off.
    static void setTypeEnabled(LogType type, bool enabled);
    static bool isTypeEnabled(LogType type);

private:
    static void log(LogLevel level, const QString& message, const std::optional<QString>& category,
                    const std::optional<QString>& flow, const Location& location);
};
