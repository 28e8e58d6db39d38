/*
 * Keeps a window exactly as large as the one QML item it holds. setContent() swaps the item and
 * connects its implicit size to fitToContent(), which sets the size of item and window together.
 */
#include "AboutWindow.h"

#include "AppLogger.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>

AboutWindow::AboutWindow(Qt::WindowFlags buttons, const QString& title)
{
    // CustomizeWindowHint leaves out every button not named, maximising and resizing included.
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | buttons);
    setTitle(title);
}

AboutWindow::~AboutWindow()
{
    // setParentItem() sets only the visual parent, so the window deletes the item itself; the
    // QPointer is null if it has already gone.
    delete content_;
}

bool AboutWindow::setContent(QQmlComponent& component, const QVariantMap& properties)
{
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    if (!item) {
        AppLogger::warning(QStringLiteral("Cannot make the window's content: ") + component.errorString());
        return false;
    }
    if (content_) {
        // Taken out of the scene at once but deleted later, as its own code may still be running.
        content_->setParentItem(nullptr);
        content_->deleteLater();
    }
    content_ = item;
    item->setParentItem(contentItem());
    connect(item, &QQuickItem::implicitWidthChanged, this, &AboutWindow::fitToContent);
    connect(item, &QQuickItem::implicitHeightChanged, this, &AboutWindow::fitToContent);
    fitToContent();
    return true;
}

void AboutWindow::fitToContent()
{
    if (!content_) {
        return;
    }
    // Rounded up so that nothing is cut off: 320.2 becomes 321. Equal minimum and maximum sizes
    // then fix the window.
    const QSize size(qCeil(content_->implicitWidth()), qCeil(content_->implicitHeight()));
    content_->setSize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void AboutWindow::showCentred()
{
    show();
    raise();
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (on) {
        const QRect area = on->availableGeometry();
        setPosition(area.center() - QPoint(width() / 2, height() / 2));
    }
    requestActivate();
}
