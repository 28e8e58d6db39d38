#include "LogExport.h"

#include "LogExportError.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <memory>
#include <vector>

const QString LogExport::journalctlPath = QStringLiteral("/usr/bin/journalctl");
const QString LogExport::tailPath = QStringLiteral("/usr/bin/tail");
const QString LogExport::subsystemField = QStringLiteral("VISTREL_SUBSYSTEM");
const QString LogExport::processField = QStringLiteral("VISTREL_PROCESS");
const QString LogExport::commandField = QStringLiteral("_COMM");

namespace {

using Field = LogExport::Clause::Field;

struct Token {
    enum class Type { open, close, equals, orOperator, word, text, end } type;
    QString value;
    qsizetype position;
};

class PredicateReader {
public:
    explicit PredicateReader(const QString& predicate) : predicate_(predicate) { tokenize(); }

    LogExport::Selection read()
    {
        LogExport::Selection selection;
        readAlternatives(selection);
        if (peek().type != Token::Type::end) {
            fail(QStringLiteral("unexpected “%1” at position %2")
                     .arg(peek().value, QString::number(peek().position)));
        }
        if (selection.everything) {
            selection.clauses.clear();
        }
        return selection;
    }

private:
    [[noreturn]] void fail(const QString& reason) const
    {
        throw LogExportError::unsupportedPredicate(predicate_, reason);
    }

    void tokenize()
    {
        qsizetype i = 0;
        while (i < predicate_.size()) {
            const QChar c = predicate_.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                tokens_.push_back({c == QLatin1Char('(') ? Token::Type::open : Token::Type::close, c, i});
                ++i;
            } else if (c == QLatin1Char('=')) {
                const qsizetype length = predicate_.mid(i, 2) == QLatin1String("==") ? 2 : 1;
                tokens_.push_back({Token::Type::equals, predicate_.mid(i, length), i});
                i += length;
            } else if (predicate_.mid(i, 2) == QLatin1String("||")) {
                tokens_.push_back({Token::Type::orOperator, QStringLiteral("||"), i});
                i += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                i = readText(i);
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype start = i;
                while (i < predicate_.size() &&
                       (predicate_.at(i).isLetterOrNumber() || predicate_.at(i) == QLatin1Char('_'))) {
                    ++i;
                }
                const QString word = predicate_.mid(start, i - start);
                const bool isOr = word.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0;
                tokens_.push_back({isOr ? Token::Type::orOperator : Token::Type::word, word, start});
            } else {
                fail(QStringLiteral("unexpected “%1” at position %2").arg(c, QString::number(i)));
            }
        }
        tokens_.push_back({Token::Type::end, QStringLiteral("end"), predicate_.size()});
    }

    qsizetype readText(qsizetype start)
    {
        const QChar quote = predicate_.at(start);
        QString text;
        for (qsizetype i = start + 1; i < predicate_.size(); ++i) {
            const QChar c = predicate_.at(i);
            if (c == quote) {
                tokens_.push_back({Token::Type::text, text, start});
                return i + 1;
            }
            if (c == QLatin1Char('\\')) {
                const QChar next = i + 1 < predicate_.size() ? predicate_.at(i + 1) : QChar();
                if (next != QLatin1Char('\\') && next != QLatin1Char('"') && next != QLatin1Char('\'')) {
                    fail(QStringLiteral("unsupported escape at position %1").arg(i));
                }
                text += next;
                ++i;
            } else {
                text += c;
            }
        }
        fail(QStringLiteral("unterminated text at position %1").arg(start));
    }

    const Token& peek() const { return tokens_[next_]; }
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }

    void readAlternatives(LogExport::Selection& selection)
    {
        readTerm(selection);
        while (peek().type == Token::Type::orOperator) {
            take();
            readTerm(selection);
        }
    }

    void readTerm(LogExport::Selection& selection)
    {
        if (peek().type == Token::Type::open) {
            const qsizetype position = take().position;
            readAlternatives(selection);
            if (take().type != Token::Type::close) {
                fail(QStringLiteral("the parenthesis at position %1 is not closed").arg(position));
            }
            return;
        }
        const Token key = take();
        if (key.type != Token::Type::word) {
            fail(QStringLiteral("expected a field name at position %1").arg(key.position));
        }
        const Token comparison = take();
        const bool equals = comparison.type == Token::Type::equals;
        const bool beginsWith =
            comparison.type == Token::Type::word &&
            comparison.value.compare(QLatin1String("BEGINSWITH"), Qt::CaseInsensitive) == 0;
        if (!equals && !beginsWith) {
            fail(QStringLiteral("unsupported comparison “%1” at position %2")
                     .arg(comparison.value, QString::number(comparison.position)));
        }
        const Token value = take();
        if (key.value == QLatin1String("eventType") && equals && value.type == Token::Type::word &&
            value.value == QLatin1String("logEvent")) {
            selection.everything = true;
            return;
        }
        Field field = Field::subsystem;
        if (key.value == QLatin1String("subsystem")) {
            field = Field::subsystem;
        } else if (key.value == QLatin1String("process")) {
            field = Field::process;
        } else {
            fail(QStringLiteral("unsupported field “%1”").arg(key.value));
        }
        if (value.type != Token::Type::text) {
            fail(QStringLiteral("expected quoted text at position %1").arg(value.position));
        }
        if (value.value.contains(QLatin1Char('\n'))) {
            fail(QStringLiteral("a value contains a line break"));
        }
        selection.clauses.push_back({field, value.value, beginsWith});
    }

    QString predicate_;
    std::vector<Token> tokens_;
    size_t next_ = 0;
};

// The first bytes of a process name that journald keeps, cut at a character boundary.
QString commandName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= LogExport::commandBytes) {
        return name;
    }
    qsizetype cut = LogExport::commandBytes;
    while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    return QString::fromUtf8(bytes.left(cut));
}

// The values a field holds anywhere in the journal that begin with `prefix`.
QStringList valuesBeginningWith(const QString& field, const QString& prefix, const LogExport::Runner& runner)
{
    const QByteArray output = runner(
        {{LogExport::journalctlPath, {QStringLiteral("--no-pager"), QStringLiteral("--field=") + field}}});
    QStringList values;
    for (const QString& value : LogExport::lines(output)) {
        if (value.startsWith(prefix)) {
            values << value;
        }
    }
    return values;
}

} // namespace

LogExport::Selection LogExport::translate(const QString& predicate)
{
    return PredicateReader(predicate).read();
}

QStringList LogExport::lines(const QByteArray& output)
{
    if (output.isEmpty()) {
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(output);
    if (decoder.hasError()) {
        return {};
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

QStringList LogExport::exportLogs(const QString& predicate, int hours, int maxLines, bool unlimited,
                                  const Runner& runner)
{
    const Selection selection = translate(predicate);
    QStringList matches;
    const auto add = [&](const QString& field, const QString& value, bool prefix) {
        const QStringList values = prefix ? valuesBeginningWith(field, value, runner) : QStringList{value};
        for (const QString& each : values) {
            const QString match = field + QLatin1Char('=') + each;
            if (!matches.contains(match)) {
                matches << match;
            }
        }
    };
    for (const Clause& clause : selection.clauses) {
        if (clause.field == Field::subsystem) {
            add(subsystemField, clause.value, clause.prefix);
        } else {
            add(processField, clause.value, clause.prefix);
            add(commandField, commandName(clause.value), clause.prefix);
        }
    }
    if (!selection.everything && matches.isEmpty()) {
        // Only prefixes that no entry has: nothing can match, and no matches would mean every entry.
        return {};
    }

    QStringList arguments{QStringLiteral("--since=-%1h").arg(hours), QStringLiteral("--output=short-iso"),
                          QStringLiteral("--no-pager"), QStringLiteral("--priority=0..7"),
                          QStringLiteral("--")};
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (i > 0) {
            arguments << QStringLiteral("+");
        }
        arguments << matches[i];
    }
    QList<Command> pipeline{{journalctlPath, arguments}};
    if (!unlimited) {
        pipeline.push_back({tailPath, {QStringLiteral("-n"), QString::number(maxLines)}});
    }
    return lines(runner(pipeline));
}

QByteArray LogExport::runPipeline(const QList<Command>& pipeline)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const Command& command : pipeline) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(command.program);
        process->setArguments(command.arguments);
        process->setProcessChannelMode(QProcess::MergedChannels);
        if (!processes.empty()) {
            processes.back()->setStandardOutputProcess(process.get());
        }
        processes.push_back(std::move(process));
    }
    for (const auto& process : processes) {
        process->start();
        if (!process->waitForStarted(-1)) {
            // A tool already running has no reader left for its output: the destructors stop it.
            throw LogExportError::launchFailed(process->program(), process->errorString());
        }
    }
    if (processes.empty()) {
        return {};
    }
    processes.front()->closeWriteChannel();
    QProcess& last = *processes.back();
    last.waitForFinished(-1);
    const QByteArray output = last.readAll();
    for (const auto& process : processes) {
        process->terminate();
        process->waitForFinished(-1);
    }
    return output;
}
