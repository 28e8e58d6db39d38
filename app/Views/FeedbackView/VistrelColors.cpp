/*
 * Looks up colours by name in a table parsed from a JSON resource at the first lookup and kept for
 * the rest of the process. The accent lists are built through the same lookup, and
 * feedbackAccents() repacks them as variants for QML.
 */
#include "VistrelColors.h"

#include "AppLogger.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace {

QHash<QString, QColor> readColors()
{
    QHash<QString, QColor> colors;
    QFile file(QStringLiteral(":/vistrel/NamedColors.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        AppLogger::error(QStringLiteral("The named colours are missing from the resources"));
        return colors;
    }
    // Malformed JSON gives an empty object here, so the table stays empty without a log line.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        colors.insert(entry.key(), QColor::fromString(entry.value().toString()));
    }
    return colors;
}

} // namespace

VistrelColors* VistrelColors::create(QQmlEngine*, QJSEngine*)
{
    auto* colors = new VistrelColors;
    // The QML engine deletes the singleton; the colour table is not part of it.
    QQmlEngine::setObjectOwnership(colors, QQmlEngine::JavaScriptOwnership);
    return colors;
}

QColor VistrelColors::named(const QString& name)
{
    // Filled once, so a failed read is not retried and later lookups give invalid colours too.
    static const QHash<QString, QColor> colors = readColors();
    return colors.value(name);
}

QList<QColor> VistrelColors::feedbackColors(bool dark)
{
    const QStringList names =
        dark ? QStringList{QStringLiteral("Vistrel Pink"), QStringLiteral("Vistrel Salmon"),
                           QStringLiteral("Vistrel Yellow"), QStringLiteral("Vistrel Teal")}
             : QStringList{QStringLiteral("Vistrel Blue"), QStringLiteral("Vistrel Teal")};
    QList<QColor> colors;
    for (const QString& name : names) {
        colors << named(name);
    }
    return colors;
}

QVariantList VistrelColors::feedbackAccents(bool dark) const
{
    QVariantList colors;
    for (const QColor& color : feedbackColors(dark)) {
        colors << color;
    }
    return colors;
}
