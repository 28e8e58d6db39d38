#include "NavigationGalleryHost.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {

AnyRoute route(const QString& name)
{
    return AnyRoute::of(name);
}

QList<AnyRoute> routes(const QStringList& names)
{
    QList<AnyRoute> list;
    for (const QString& name : names) {
        list.append(route(name));
    }
    return list;
}

} // namespace

NavigationGalleryHost::NavigationGalleryHost(QQuickItem* parent) : QQuickItem(parent) {}

NavigationGalleryHost::~NavigationGalleryHost()
{
    if (QQuickWindow* shown = window()) {
        Toolbar::attach(*shown, nullptr);
    }
    delete band_.data();
}

void NavigationGalleryHost::setKind(const QString& kind)
{
    if (kind_ != kind) {
        kind_ = kind;
        emit kindChanged();
    }
}

void NavigationGalleryHost::componentComplete()
{
    QQuickItem::componentComplete();
    build();
}

void NavigationGalleryHost::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window) {
        Toolbar::attach(*value.window, &toolbar_);
    }
}

void NavigationGalleryHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (content_) {
        place(*content_);
    }
    if (band_) {
        band_->setSize(QSizeF(width(), Toolbar::height));
    }
}

void NavigationGalleryHost::place(QQuickItem& item)
{
    item.setPosition(QPointF(0, 0));
    item.setSize(size());
}

void NavigationGalleryHost::build()
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine || !page_) {
        return;
    }
    QQmlComponent band(engine, QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Core/ToolbarView.qml")));
    band_ = qobject_cast<QQuickItem*>(
        band.createWithInitialProperties({{QStringLiteral("toolbar"), QVariant::fromValue(&toolbar_)}}));
    const auto registerPages = [this](NavigationRouter& router) {
        router.navigationDestination<QString>(page_);
    };

    if (kind_ == QLatin1String("stack") || kind_ == QLatin1String("toolbar")) {
        stack_ = std::make_unique<StackNavigationCoordinator>(QList<AnyRoute>{route("Library")},
                                                              registerPages, *engine);
        content_ = stack_->controller().item();
    } else if (kind_ == QLatin1String("split")) {
        split_ = std::make_unique<SplitViewCoordinator>(routes({"Sidebar", "Library", "Featured"}),
                                                        registerPages, *engine);
        content_ = split_->controller().item();
    } else {
        sheetHost_ = std::make_unique<ViewController>();
        content_ = sheetHost_->item();
        sheetQueue_ =
            std::make_unique<SheetCoordinator>(*sheetHost_, QList<AnyRoute>{}, registerPages, *engine);
    }
    if (kind_ == QLatin1String("toolbar")) {
        toolbar_.setTrailingContent(trailing_);
    }
    content_->setParentItem(this);
    place(*content_);
    if (band_) {
        band_->setParentItem(this);
        band_->setZ(1);
        band_->setSize(QSizeF(width(), Toolbar::height));
    }
    // The command line's routes, once the first page is in place.
    QTimer::singleShot(0, this, [this] {
        for (const QString& name : std::as_const(pushes_)) {
            if (stack_) {
                stack_->push(route(name));
            }
        }
        for (const QString& name : std::as_const(sheets_)) {
            if (sheetQueue_) {
                sheetQueue_->present(route(name));
            }
        }
        QTimer::singleShot(0, this, [this] { holdTransition(); });
    });
}

void NavigationGalleryHost::holdTransition()
{
    if (!stack_ || at_ < 0) {
        return;
    }
    if (QAbstractAnimation* transition = stack_->controller().transition()) {
        transition->pause();
        transition->setCurrentTime(int(at_ * transition->totalDuration()));
    }
}
