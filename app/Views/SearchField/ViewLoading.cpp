#include "ViewLoading.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

std::unique_ptr<QQuickItem> ViewLoading::loadView(QQmlEngine& engine, const QString& typeName, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error) {
            *error = message;
        }
        return nullptr;
    };
    // The name becomes QML text: only a type name may pass.
    static const QRegularExpression typeNamePattern(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeNamePattern.match(typeName).hasMatch()) {
        return fail(QStringLiteral("No view named ") + typeName);
    }
    QQmlComponent component(&engine);
    component.setData(
        QStringLiteral("import %1\n%2 {}\n").arg(QString::fromLatin1(moduleName), typeName).toUtf8(), QUrl());
    if (component.isError()) {
        return fail(QStringLiteral("No view named ") + typeName + QStringLiteral(": ") +
                    component.errorString());
    }
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        return fail(typeName + QStringLiteral(" could not be made: ") + component.errorString());
    }
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        return fail(typeName + QStringLiteral(" is not a view"));
    }
    object.release();
    return std::unique_ptr<QQuickItem>(item);
}

void ViewLoading::stop(const QString& reason)
{
    qFatal("%s", qPrintable(reason));
}
