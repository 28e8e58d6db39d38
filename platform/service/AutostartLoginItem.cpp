/*
 * Keeps a login item as a desktop entry file in the user's autostart folder, and the file itself
 * is the only record of the registration. Registering writes the entry text to the path derived
 * from the identifier, unregistering deletes that file, and the status is read back from it on
 * every call. Name and executable path are made fit for the file format before they go into the
 * text.
 */
#include "AutostartLoginItem.h"

#include "SaveFileCommit.h"
#include "ServiceError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

// One argument of an Exec key: quoted, with the characters the desktop entry format reserves
// escaped, then the string value's own escape of the backslash.
QString execArgument(const QString& text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    // Has to follow the loop, because it also doubles the backslashes added there: a dollar sign
    // ends up behind two backslashes, and one backslash in the path becomes four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A line break inside a value would end its line in the entry and let the rest be read as another
// key.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

AutostartLoginItem::AutostartLoginItem(QString identifier, QString name, QString executablePath)
    : identifier_(std::move(identifier)), name_(std::move(name)), executablePath_(std::move(executablePath))
{
}

QString AutostartLoginItem::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + identifier_ + QStringLiteral(".desktop");
}

QString AutostartLoginItem::entryText() const
{
    // Both values go into a single arg call, so a "%2" inside the name is not taken for a
    // placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(singleLine(name_), execArgument(singleLine(executablePath_)));
}

ServiceStatus AutostartLoginItem::status()
{
    const QString path = entryPath();
    if (!QFileInfo(path).isFile()) {
        return ServiceStatus::notRegistered;
    }
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    // An entry can exist and still be switched off by either key. A missing key reads as empty
    // text, which matches neither value and leaves the entry enabled.
    const bool hidden = entry.value(QStringLiteral("Hidden")).toString() == QStringLiteral("true");
    const bool disabled =
        entry.value(QStringLiteral("X-GNOME-Autostart-enabled")).toString() == QStringLiteral("false");
    return hidden || disabled ? ServiceStatus::notRegistered : ServiceStatus::enabled;
}

QCoro::Task<> AutostartLoginItem::registerService()
{
    const QString path = entryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. If opening or writing fails, the
    // commit is not reached and QSaveFile discards its temporary file, leaving an earlier entry as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText().toUtf8()) < 0 || !commitSaveFile(file)) {
        throw ServiceError(
            ServiceError::Code::loginItemFailed,
            QStringLiteral("Cannot write the login item %1: %2").arg(path, file.errorString()));
    }
    // Makes this function a coroutine, so the error thrown above is kept in the task and reaches
    // the caller when it awaits.
    co_return;
}

QCoro::Task<> AutostartLoginItem::unregister()
{
    QFile file(entryPath());
    if (file.exists() && !file.remove()) {
        throw ServiceError(
            ServiceError::Code::loginItemFailed,
            QStringLiteral("Cannot remove the login item %1: %2").arg(file.fileName(), file.errorString()));
    }
    co_return;
}
