#include "WorkspaceExtensions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace WorkspaceExtensions {

bool revealInFinder(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return false;
    }
    const QFileInfo file(url.toLocalFile());
    if (!file.exists()) {
        return false;
    }
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    showItems << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
              << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(showItems, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

} // namespace WorkspaceExtensions
