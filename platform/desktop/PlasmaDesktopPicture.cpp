/*
 * Sets the picture by building a JavaScript program and passing it to plasmashell over D-Bus with
 * `dbus-send`. The script gets the file's URI and the screen's frame as arguments, and compares
 * the frame with each desktop's geometry.
 */
#include "PlasmaDesktopPicture.h"

#include "CommandRunner.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// A JavaScript string literal for any text: JSON's, with the two line separators JSON leaves bare.
QString javaScriptString(const QString& text)
{
    // A JSON document needs an array or object at its root, so the text is wrapped in an array and
    // the brackets are cut off again: ["a"] becomes "a", quotes included.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"))
        .replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

} // namespace

QString PlasmaDesktopPicture::script(const QString& imageFile, const DesktopScreen& screen)
{
    // Made absolute here because the path is used by another process, whose working directory may
    // differ.
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(imageFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // The single `arg` call fills all five places in one pass. Chained calls would take a "%20" in
    // the encoded URI for a place marker. The config group has to be selected before
    // `writeConfig`, which writes into the current group.
    return QStringLiteral(
               "(function (file, x, y, width, height) {\n"
               "    var found = false;\n"
               "    desktops().forEach(function (desktop) {\n"
               "        var frame = screenGeometry(desktop.screen);\n"
               "        if (frame.x == x && frame.y == y && frame.width == width && frame.height == height) "
               "{\n"
               "            desktop.wallpaperPlugin = \"org.kde.image\";\n"
               "            desktop.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
               "            desktop.writeConfig(\"Image\", file);\n"
               "            found = true;\n"
               "        }\n"
               "    });\n"
               "    if (!found) {\n"
               "        throw new Error(\"No desktop on the screen\");\n"
               "    }\n"
               "})(%1, %2, %3, %4, %5);\n")
        .arg(javaScriptString(uri), QString::number(screen.frame.x()), QString::number(screen.frame.y()),
             QString::number(screen.frame.width()), QString::number(screen.frame.height()));
}

void PlasmaDesktopPicture::setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen)
{
    // With `--print-reply`, `dbus-send` waits for the answer, so an error reply becomes a non-zero
    // exit and `runChecked` throws. The "string:" prefix gives the argument's D-Bus type.
    runner_.runChecked(QStringLiteral("dbus-send"),
                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--type=method_call"), QStringLiteral("--dest=org.kde.plasmashell"),
                        QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
                        QStringLiteral("string:") + script(imageFile, screen)});
}
