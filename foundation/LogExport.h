#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Reads recent journal entries back as text lines: journalctl for a time window and the entries a
// predicate selects, and tail when only the last lines are wanted. Every value goes to the tools as an
// argument of its own; nothing passes through a shell.
class LogExport {
public:
    LogExport() = delete;

    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };
    // Runs the commands as a pipeline: each one's standard output and standard error feed the next one's
    // standard input, and what the last one writes on both is returned. Throws LogExportError when a
    // command cannot be started.
    using Runner = std::function<QByteArray(const QList<Command>& pipeline)>;

    // One alternative of a predicate: the subsystem or the process name equal to, or beginning with, a value.
    struct Clause {
        enum class Field { subsystem, process };
        Field field;
        QString value;
        bool prefix = false;
        bool operator==(const Clause&) const = default;
    };
    // What a predicate selects: every entry, or the entries that satisfy any of the clauses.
    struct Selection {
        bool everything = false;
        QList<Clause> clauses;
    };

    static const QString journalctlPath;
    static const QString tailPath;
    // The journal fields of a subsystem and a process name. journald records the process name itself
    // (_COMM, its first 15 bytes) only while the sender still runs; the logger also sends it whole.
    static const QString subsystemField;
    static const QString processField;
    static const QString commandField;
    static constexpr int commandBytes = 15;

    // Reads the predicate forms the system writes: `subsystem` and `process` compared with == or
    // BEGINSWITH to quoted text, alternatives joined by OR, parentheses, and "eventType == logEvent" for
    // every entry. Anything else throws LogExportError.
    static Selection translate(const QString& predicate);

    // The tools' output as lines without their breaks; empty pieces, and output that is not UTF-8, give none.
    static QStringList lines(const QByteArray& output);

    // The synchronous export under AppLogger::exportLogs.
    static QStringList exportLogs(const QString& predicate, int hours, int maxLines, bool unlimited,
                                  const Runner& runner = &LogExport::runPipeline);

    // The real runner, with QProcess.
    static QByteArray runPipeline(const QList<Command>& pipeline);
};
