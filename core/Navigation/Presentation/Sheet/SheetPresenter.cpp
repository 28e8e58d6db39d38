#include "SheetPresenter.h"

#include "AppLogger.h"
#include "DismissAction.h"
#include "NavigationAttached.h"
#include "SheetNotifications.h"

#include <QQmlComponent>

namespace SheetPresenter {

int openSheetCount(const QQuickWindow& window)
{
    int count = 0;
    for (const QObject* sheet :
         window.findChildren<QObject*>(QStringLiteral("sheet"), Qt::FindDirectChildrenOnly)) {
        count += sheet->property("visible").toBool() ? 1 : 0;
    }
    return count;
}

QObject* open(QQuickWindow& window, QQmlEngine& engine, QQuickItem& content, const QSizeF& size,
              const std::optional<QString>& title)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Core/Sheet.qml")));
    if (!component.isReady()) {
        AppLogger::error(QStringLiteral("No sheet: %1").arg(component.errorString()));
        return nullptr;
    }
    QObject* sheet = component.createWithInitialProperties({
        {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())},
        {QStringLiteral("content"), QVariant::fromValue(&content)},
        {QStringLiteral("sheetTitle"), title.value_or(QString())},
        {QStringLiteral("preferredWidth"), size.width()},
        {QStringLiteral("preferredHeight"), size.height()},
    });
    if (!sheet) {
        AppLogger::error(QStringLiteral("No sheet: %1").arg(component.errorString()));
        return nullptr;
    }
    sheet->setParent(&window);
    QObject::connect(sheet, SIGNAL(closed()), sheet, SLOT(deleteLater()));
    QObject::connect(sheet, SIGNAL(closed()), &SheetNotifications::shared(), SLOT(sheetClosed()));
    QMetaObject::invokeMethod(sheet, "open");
    return sheet;
}

void close(QObject& sheet)
{
    QMetaObject::invokeMethod(&sheet, "close");
}

QObject* presentSheet(QQuickItem& anyItem, QQuickItem& content, const std::optional<QString>& title,
                      const QSizeF& size)
{
    QQuickWindow* window = anyItem.window();
    QQmlEngine* engine = qmlEngine(&anyItem) ? qmlEngine(&anyItem) : qmlEngine(&content);
    if (!window || !engine) {
        return nullptr;
    }
    QObject* sheet = open(*window, *engine, content, size, title.value_or(QString()));
    if (sheet) {
        auto* dismiss = new DismissAction(
            *sheet, [](QObject& presented) { close(presented); }, sheet);
        NavigationAttached::of(&content)->setDismissAction(dismiss);
        // Content that declares a `dismissAction` of its own (a sheet view) is handed the action there too.
        if (content.metaObject()->indexOfProperty("dismissAction") >= 0) {
            content.setProperty("dismissAction", QVariant::fromValue<QObject*>(dismiss));
        }
    }
    return sheet;
}

} // namespace SheetPresenter
