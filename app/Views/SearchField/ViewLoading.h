#pragma once

#include "NibLoadable.h"

#include <QQuickItem>
#include <QString>
#include <memory>
#include <type_traits>

class QQmlEngine;

// Makes a view of a given type: an item of the application's module's QML type of that name, or for a
// class that does not adopt NibLoadable, the class's own zero-sized instance.
class ViewLoading {
public:
    // The module's type `typeName` made in `engine`; nothing, with `error` set, when the module has no
    // such type or the first object it makes is no item.
    static std::unique_ptr<QQuickItem> loadView(QQmlEngine& engine, const QString& typeName, QString* error);

    // A new view of the class. For a class that adopts NibLoadable a type the module lacks, or one that
    // makes no such view, is a programming error: the program stops with the reason.
    template <class View> static std::unique_ptr<View> loadView(QQmlEngine& engine)
    {
        if constexpr (std::is_base_of_v<NibLoadable, View>) {
            const QString name = QString::fromLatin1(View::staticMetaObject.className());
            QString error;
            std::unique_ptr<QQuickItem> item = loadView(engine, name, &error);
            View* view = qobject_cast<View*>(item.get());
            if (!view) {
                stop(error.isEmpty() ? QStringLiteral("The view is not a ") + name : error);
            }
            item.release();
            return std::unique_ptr<View>(view);
        } else {
            (void)engine;
            return std::make_unique<View>();
        }
    }

    static constexpr const char* moduleName = "Vistrel.Views";

private:
    [[noreturn]] static void stop(const QString& reason);
};
