#include "DebugWindow.h"

#include "TextStyles.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QScreen>

DebugWindow::DebugWindow(std::unique_ptr<DebugViewModel> viewModel) : viewModel_(std::move(viewModel))
{
    setGeometry(100, 100, 600, 800);
    setTitle(QStringLiteral("Vistrel Wallpaper Client Debug"));
    setFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::WindowMinimizeButtonHint);
    setResizeMode(QQuickView::SizeRootObjectToView);
    rootContext()->setContextProperty(QStringLiteral("viewModel"), viewModel_.get());
    // The module links no QML of ours: the view gets the desktop's text styles it uses as values.
    rootContext()->setContextProperty(
        QStringLiteral("textStyles"),
        QVariantMap{{QStringLiteral("title2"), TextStyles::title2},
                    {QStringLiteral("headline"), TextStyles::headline},
                    {QStringLiteral("caption"), TextStyles::caption},
                    {QStringLiteral("caption2"), TextStyles::caption2},
                    {QStringLiteral("caption2Weight"), TextStyles::caption2Weight}});
    setSource(QUrl(QStringLiteral("qrc:/DebugWindow/DebugView.qml")));
    if (const QQuickItem* view = rootObject()) {
        // As a hosting view keeps its window: never narrower than the view lays out.
        setMinimumWidth(view->property("minimumWidth").toInt());
        resize(size().expandedTo(minimumSize()));
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setPosition(origin(screen->availableGeometry(), size()));
    }
}

DebugWindow::~DebugWindow()
{
    // The view goes first: its bindings read the model.
    setSource(QUrl());
}

QPoint DebugWindow::origin(const QRect& visibleArea, const QSize& windowSize)
{
    if (visibleArea.isEmpty()) {
        return {100, 100};
    }
    return {visibleArea.x() + visibleArea.width() - windowSize.width() - 20, visibleArea.y() + 20};
}
