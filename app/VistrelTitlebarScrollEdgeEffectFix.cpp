#include "VistrelTitlebarScrollEdgeEffectFix.h"

#include "AppLogger.h"
#include "VistrelWindow.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QString tag = QStringLiteral("[TitlebarRefresh] ");

// The method named `name`, or -1.
int methodIndex(const QObject& object, const QString& name)
{
    const QMetaObject* meta = object.metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (QString::fromLatin1(method.name()) == name) {
            return index;
        }
    }
    return -1;
}

// Sends `name` when the object responds to it.
void send(QObject& object, const QString& name, const std::optional<QVariant>& argument = std::nullopt)
{
    const int index = methodIndex(object, name);
    if (index < 0) {
        return;
    }
    const QMetaMethod method = object.metaObject()->method(index);
    if (argument && method.parameterCount() == 1) {
        method.invoke(&object, Qt::DirectConnection, Q_ARG(QVariant, *argument));
    } else if (method.parameterCount() == 0) {
        method.invoke(&object, Qt::DirectConnection);
    }
}

QString unqualifiedTypeName(const QObject& object)
{
    QString name = QString::fromLatin1(object.metaObject()->className());
    name = name.section(QStringLiteral("::"), -1);
    // QML types carry a suffix of their own: "Name_QMLTYPE_3", "QObject_QML_1".
    return name.section(QStringLiteral("_QMLTYPE_"), 0, 0).section(QStringLiteral("_QML_"), 0, 0);
}

QObject* named(QQuickWindow& window, const QString& name)
{
    return window.contentItem() ? window.contentItem()->findChild<QObject*>(name) : nullptr;
}

} // namespace

VistrelTitlebarScrollEdgeEffectFix::VistrelTitlebarScrollEdgeEffectFix(Gate gate, ClassLookup lookup,
                                                                       QObject* parent)
    : QObject(parent), gate_(std::move(gate)), lookup_(std::move(lookup))
{
}

VistrelTitlebarScrollEdgeEffectFix& VistrelTitlebarScrollEdgeEffectFix::shared()
{
    static VistrelTitlebarScrollEdgeEffectFix fix;
    return fix;
}

void VistrelTitlebarScrollEdgeEffectFix::install()
{
    if (!isActive() || installAttempted_) {
        return;
    }
    installAttempted_ = true;
    QObject* backgroundView = lookup_ ? lookup_(QStringLiteral("NSTitlebarBackgroundView")) : nullptr;
    if (!backgroundView) {
        AppLogger::warning(tag + QStringLiteral("installFailed missing=NSTitlebarBackgroundView"));
        return;
    }
    const bool configure = swizzle(backgroundView, QStringLiteral("_configureAsPocketViewWithHardPocket"),
                                   QStringLiteral("vr_configureAsPocketViewSuppressingHardPocket"));
    const bool update = swizzle(backgroundView, QStringLiteral("_updatePocketViewWithHardPocket"),
                                QStringLiteral("vr_updatePocketViewSuppressingHardPocket"));
    AppLogger::info(tag + QStringLiteral("install configure=%1 update=%2")
                              .arg(configure ? QStringLiteral("true") : QStringLiteral("false"),
                                   update ? QStringLiteral("true") : QStringLiteral("false")));
}

bool VistrelTitlebarScrollEdgeEffectFix::swizzle(QObject* target, const QString& original,
                                                 const QString& replacement)
{
    if (!target || methodIndex(*target, original) < 0 || methodIndex(*this, replacement) < 0) {
        AppLogger::warning(
            tag + QStringLiteral("swizzleFailed original=%1 replacement=%2").arg(original, replacement));
        return false;
    }
    exchanged_.insert(original);
    return true;
}

bool VistrelTitlebarScrollEdgeEffectFix::dropsHardPocketRequest(QObject* receiver, bool hardPocket)
{
    const auto* item = qobject_cast<QQuickItem*>(receiver);
    return hardPocket && item && qobject_cast<VistrelWindow*>(item->window());
}

void VistrelTitlebarScrollEdgeEffectFix::vr_configureAsPocketViewSuppressingHardPocket(QObject* receiver,
                                                                                       bool hardPocket)
{
    if (receiver && !dropsHardPocketRequest(receiver, hardPocket)) {
        send(*receiver, QStringLiteral("_configureAsPocketViewWithHardPocket"), hardPocket);
    }
}

void VistrelTitlebarScrollEdgeEffectFix::vr_updatePocketViewSuppressingHardPocket(QObject* receiver,
                                                                                  bool hardPocket)
{
    if (receiver && !dropsHardPocketRequest(receiver, hardPocket)) {
        send(*receiver, QStringLiteral("_updatePocketViewWithHardPocket"), hardPocket);
    }
}

void VistrelTitlebarScrollEdgeEffectFix::refreshTitlebarSectionTracking(QQuickWindow& window) const
{
    if (!isActive()) {
        return;
    }
    QObject* sections = named(window, QStringLiteral("windowSectionController"));
    if (!sections) {
        AppLogger::warning(tag + QStringLiteral("refreshFailed missing=windowSectionController"));
        return;
    }
    AppLogger::info(tag + QStringLiteral("refreshStart sectionController=") + unqualifiedTypeName(*sections));
    send(*sections, QStringLiteral("_updatePendingRegistrations"));
    send(*sections, QStringLiteral("_updateControllersSidebarAdjacencyState"));
    QObject* container = named(window, QStringLiteral("_titlebarContainerView"));
    if (!container) {
        AppLogger::warning(tag + QStringLiteral("refreshPartial missing=_titlebarContainerView"));
        return;
    }
    const QVariant controllers = sections->property("contentControllers");
    const QVariant list = controllers.isValid() ? controllers : QVariant(QVariantList());
    const int count = list.canConvert<QVariantList>() ? int(list.toList().size()) : -1;
    send(*container, QStringLiteral("_updateSectionContentControllers"), list);
    send(*container, QStringLiteral("_updateAllTitlebarBackgroundViewVEVs"));
    AppLogger::info(tag + QStringLiteral("refreshComplete titlebarContainer=%1 contentControllers=%2")
                              .arg(unqualifiedTypeName(*container))
                              .arg(count));
}
