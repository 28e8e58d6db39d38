#include "ToolbarWindow.h"

#include "AppLogger.h"

#include <QQmlComponent>

ToolbarWindow::ToolbarWindow(QQmlEngine& engine, QWindow* parent)
    : QQuickWindow(parent), contentArea_(new QQuickItem(contentItem()))
{
    Toolbar::attach(*this, &toolbar_);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Core/ToolbarView.qml")));
    QObject* made =
        component.createWithInitialProperties({{QStringLiteral("toolbar"), QVariant::fromValue(&toolbar_)}});
    toolbarView_ = qobject_cast<QQuickItem*>(made);
    if (toolbarView_) {
        toolbarView_->setParent(contentItem());
        toolbarView_->setParentItem(contentItem());
        toolbarView_->setZ(1);
    } else {
        // The window works without its band; the attachment stays.
        AppLogger::error(QStringLiteral("No toolbar view: %1").arg(component.errorString()));
        delete made;
    }
    connect(contentItem(), &QQuickItem::widthChanged, this, &ToolbarWindow::layout);
    connect(contentItem(), &QQuickItem::heightChanged, this, &ToolbarWindow::layout);
    layout();
}

ToolbarWindow::~ToolbarWindow()
{
    // The band goes before the toolbar it shows.
    delete toolbarView_.data();
}

void ToolbarWindow::layout()
{
    contentArea_->setSize(contentItem()->size());
    if (toolbarView_) {
        toolbarView_->setSize(QSizeF(contentItem()->width(), Toolbar::height));
    }
}
