#include "AnyRoute.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>

namespace {

struct VariantMakers {
    QMutex lock;
    QHash<int, std::function<AnyRoute(const QVariant&)>> makers;
    QSet<int> warned;
};

VariantMakers& variantMakers()
{
    static VariantMakers* const registry = [] {
        auto* made = new VariantMakers;
        const auto add = [made]<typename T>(T*) {
            made->makers.insert(QMetaType::fromType<T>().id(),
                                [](const QVariant& value) { return AnyRoute::of(value.value<T>()); });
        };
        add(static_cast<QString*>(nullptr));
        add(static_cast<int*>(nullptr));
        add(static_cast<uint*>(nullptr));
        add(static_cast<qlonglong*>(nullptr));
        add(static_cast<qulonglong*>(nullptr));
        add(static_cast<double*>(nullptr));
        add(static_cast<bool*>(nullptr));
        add(static_cast<QUrl*>(nullptr));
        return made;
    }();
    return *registry;
}

} // namespace

AnyRoute AnyRoute::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    VariantMakers& registry = variantMakers();
    std::function<AnyRoute(const QVariant&)> maker;
    {
        QMutexLocker locker(&registry.lock);
        maker = registry.makers.value(value.metaType().id());
        if (!maker) {
            if (!registry.warned.contains(value.metaType().id())) {
                registry.warned.insert(value.metaType().id());
                qWarning("AnyRoute: values of type %s are not registered as routes", value.metaType().name());
            }
            return {};
        }
    }
    return maker(value);
}

void AnyRoute::registerVariantMaker(QMetaType type, std::function<AnyRoute(const QVariant&)> maker)
{
    VariantMakers& registry = variantMakers();
    QMutexLocker locker(&registry.lock);
    registry.makers.insert(type.id(), std::move(maker));
}

QString AnyRoute::typeName() const
{
    return box_ ? QString::fromLatin1(box_->metaType().name()) : QString();
}

QString AnyRoute::description() const
{
    return box_ ? box_->describe() : QStringLiteral("nil");
}

bool AnyRoute::operator==(const AnyRoute& other) const
{
    if (box_ == other.box_) {
        return true;
    }
    if (!box_ || !other.box_ || box_->metaType() != other.box_->metaType()) {
        return false;
    }
    return box_->equals(*other.box_);
}
