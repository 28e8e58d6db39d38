// The baseline of scripts/bench app-start: a plain QQuickView of the main window's size holding one
// Rectangle.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"steelblue\" }", QUrl());
    auto* rectangle = qobject_cast<QQuickItem*>(component.create());
    view.setContent(QUrl(), &component, rectangle);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(980, 612);
    view.setTitle(QStringLiteral("bare"));
    view.show();
    return application.exec();
}
