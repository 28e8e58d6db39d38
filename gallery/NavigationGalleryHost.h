#pragma once

#include "SheetCoordinator.h"
#include "SplitViewCoordinator.h"
#include "StackNavigationCoordinator.h"
#include "Toolbar.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// The navigation presenters on fixture routes, for the gallery's stack, split, sheets and toolbar pages:
// a titlebar band over the presenter, routes pushed or queued from the command line, and a page change
// that can be held part of the way through.
class NavigationGalleryHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QStringList pushes MEMBER pushes_ NOTIFY kindChanged)
    Q_PROPERTY(QStringList sheets MEMBER sheets_ NOTIFY kindChanged)
    Q_PROPERTY(double at MEMBER at_ NOTIFY kindChanged)
    Q_PROPERTY(QQmlComponent* page MEMBER page_ NOTIFY kindChanged)
    Q_PROPERTY(QQmlComponent* trailing MEMBER trailing_ NOTIFY kindChanged)
public:
    explicit NavigationGalleryHost(QQuickItem* parent = nullptr);
    ~NavigationGalleryHost() override;

    QString kind() const { return kind_; }
    void setKind(const QString& kind);

signals:
    void kindChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void build();
    void place(QQuickItem& item);
    void holdTransition();

    QString kind_;
    QStringList pushes_;
    QStringList sheets_;
    double at_ = -1;
    QPointer<QQmlComponent> page_;
    QPointer<QQmlComponent> trailing_;
    Toolbar toolbar_;
    QPointer<QQuickItem> band_;
    QPointer<QQuickItem> content_;
    std::unique_ptr<StackNavigationCoordinator> stack_;
    std::unique_ptr<SplitViewCoordinator> split_;
    std::unique_ptr<ViewController> sheetHost_;
    std::unique_ptr<SheetCoordinator> sheetQueue_;
};
