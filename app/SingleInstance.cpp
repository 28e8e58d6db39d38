#include "SingleInstance.h"

#include "AppLogger.h"
#include "ApplicationAdaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString serviceName = QStringLiteral("com.norvane.Vistrel");
const QString objectPath = QStringLiteral("/com/norvane/Vistrel");
const QString interfaceName = QStringLiteral("org.freedesktop.Application");
constexpr int answerTimeoutMillis = 5000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (lockFile_ >= 0) {
        ::close(lockFile_);
    }
}

bool SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return claimLockFile();
    }
    auto* adaptor = new ApplicationAdaptor(this);
    connect(adaptor, &ApplicationAdaptor::activateRequested, this, &SingleInstance::activateRequested);
    connect(adaptor, &ApplicationAdaptor::openRequested, this, &SingleInstance::openRequested);
    // The object first, so that a second launch that sees the name can always reach it.
    bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

int SingleInstance::forward(const QStringList& uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        AppLogger::error(
            QStringLiteral("Vistrel is already running and cannot be reached without a session bus"));
        return 1;
    }
    QDBusMessage call =
        uris.isEmpty()
            ? QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                             QStringLiteral("Activate"))
            : QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Open"));
    if (uris.isEmpty()) {
        call << QVariantMap();
    } else {
        call << uris << QVariantMap();
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMillis);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        AppLogger::error(QStringLiteral("The running Vistrel did not answer: ") + reply.errorMessage());
        return 1;
    }
    return 0;
}

bool SingleInstance::claimLockFile()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = QDir(runtime).filePath(QStringLiteral("vistrel"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = QDir(folder).filePath(QStringLiteral("Vistrel.lock")).toLocal8Bit();
    lockFile_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile_ < 0) {
        AppLogger::error(
            QStringLiteral("Cannot open the instance lock %1").arg(QString::fromLocal8Bit(path)));
        return true;
    }
    return ::flock(lockFile_, LOCK_EX | LOCK_NB) == 0;
}
