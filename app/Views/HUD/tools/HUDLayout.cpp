#include "HUDLayout.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSaveFile>
#include <QWindow>

namespace {

const char* const keyItems[] = {"hudRow",       "previousButton",  "playPauseButton", "nextButton",
                                "playerBar",    "displayMenuButton", "thumbnail",     "displayName",
                                "subtitle"};

QJsonObject rectangle(const QRectF& rect)
{
    return {{QStringLiteral("x"), rect.x()},
            {QStringLiteral("y"), rect.y()},
            {QStringLiteral("width"), rect.width()},
            {QStringLiteral("height"), rect.height()}};
}

void collect(QQuickItem& item, QJsonObject& into)
{
    for (const char* name : keyItems) {
        if (item.objectName() == QLatin1String(name) && item.isVisible()) {
            const QString key = into.contains(QLatin1String(name))
                                    ? QStringLiteral("%1.%2").arg(QLatin1String(name)).arg(into.size())
                                    : QString::fromLatin1(name);
            into.insert(key, rectangle(QRectF(item.mapToGlobal(QPointF(0, 0)), item.size())));
        }
    }
    for (QQuickItem* child : item.childItems()) {
        collect(*child, into);
    }
}

} // namespace

namespace HUDLayout {

QJsonObject rectangles(QQuickItem& root)
{
    QJsonObject result;
    collect(root, result);
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == QLatin1String("Display Mode") && window->isVisible()) {
            result.insert(QStringLiteral("panel"), rectangle(window->geometry()));
        }
    }
    return result;
}

bool write(QQuickItem& root, const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(QJsonDocument(rectangles(root)).toJson());
    return out.commit();
}

} // namespace HUDLayout
