// vistrel-defaults: reads and writes preferences domains from the command line.
//
//   vistrel-defaults read DOMAIN [KEY]     prints the stored value (or the whole domain) as JSON
//   vistrel-defaults write DOMAIN KEY JSON  stores a JSON value
//   vistrel-defaults delete DOMAIN KEY      removes a key

#include "Preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

namespace {

// A failure is a well-formed request that could not be met, such as an invalid domain or a missing
// key. The usage status is for arguments that fit no command form.
enum Status { ok = 0, failure = 1, usage = 64 };

// Uses fputs rather than a printf format, so percent signs in keys and values print as they are.
void print(FILE* stream, const QString& text)
{
    std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stream);
}

int usageError()
{
    print(stderr, QStringLiteral("usage: vistrel-defaults read DOMAIN [KEY]\n"
                                 "       vistrel-defaults write DOMAIN KEY JSON\n"
                                 "       vistrel-defaults delete DOMAIN KEY"));
    return usage;
}

// Objects and arrays print indented, while scalars take the compact path below, since a
// QJsonDocument can only have an object or an array at its root.
QString toJsonText(const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject()) {
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    }
    if (json.isArray()) {
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    }
    // A scalar is written as the only element of an array, without the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, the brackets: the 8 bytes of ["text"] become the 6 bytes of
    // "text" with its quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Wraps the text in brackets so that a bare scalar parses too. The array must then hold exactly
// one element: empty text gives none and "1,2" gives two, so both are refused, as is null.
std::optional<QVariant> fromJsonText(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1 ||
        document.array().first().isNull()) {
        return std::nullopt;
    }
    return document.array().first().toVariant();
}

int run(const QStringList& arguments)
{
    // Every command names a domain, so two arguments are the minimum. This check also has to
    // precede the indexing below.
    if (arguments.size() < 2) {
        return usageError();
    }
    const QString& command = arguments[0];
    const QString& domain = arguments[1];
    if (!Preferences::isValidDomain(domain)) {
        print(stderr, QStringLiteral("vistrel-defaults: \"%1\" is not a valid domain").arg(domain));
        return failure;
    }
    Preferences preferences(domain);

    if (command == QLatin1String("read") && arguments.size() <= 3) {
        const QVariantMap stored = preferences.storedValues();
        const QString unreadable = preferences.unreadableReason();
        // Checked before anything is printed, so an unreadable domain ends with a message and a
        // failure status, not with JSON on stdout.
        if (!unreadable.isEmpty()) {
            print(stderr, QStringLiteral("vistrel-defaults: %1").arg(unreadable));
            return failure;
        }
        if (arguments.size() == 2) {
            print(stdout, toJsonText(stored));
            return ok;
        }
        // Without this check a missing key would print as null, because an invalid QVariant
        // converts to JSON null.
        if (!stored.contains(arguments[2])) {
            print(stderr,
                  QStringLiteral("vistrel-defaults: %1 has no value for \"%2\"").arg(domain, arguments[2]));
            return failure;
        }
        print(stdout, toJsonText(stored.value(arguments[2])));
        return ok;
    }
    if (command == QLatin1String("write") && arguments.size() == 4) {
        const std::optional<QVariant> value = fromJsonText(arguments[3]);
        if (!value) {
            print(stderr, QStringLiteral("vistrel-defaults: the value is not JSON (null cannot be stored; "
                                         "use delete)"));
            return failure;
        }
        // A key the library refuses, such as "_revisions", raises an Error here, which main turns
        // into a message and the failure status.
        preferences.setValue(arguments[2], *value);
        return ok;
    }
    if (command == QLatin1String("delete") && arguments.size() == 3) {
        // Looking first is what makes deleting a missing key a failure with a message.
        if (!preferences.storedValues().contains(arguments[2])) {
            print(stderr,
                  QStringLiteral("vistrel-defaults: %1 has no value for \"%2\"").arg(domain, arguments[2]));
            return failure;
        }
        preferences.removeValue(arguments[2]);
        return ok;
    }
    // Reached by an unknown command and by a known one with the wrong number of arguments, such as
    // "write" without a value.
    return usageError();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Drops the program name, so in run the command is argument 0 and the domain argument 1.
        return run(app.arguments().mid(1));
    } catch (const Error& error) {
        print(stderr, QStringLiteral("vistrel-defaults: %1").arg(error.localizedDescription()));
        return failure;
    }
}
