#pragma once

#include "AnyRoute.h"

#include <QDebug>
#include <QString>

// Route types of the navigation tests: a page by name and a numbered detail.
struct PageRoute {
    QString name;
    bool operator==(const PageRoute&) const = default;
};
inline size_t qHash(const PageRoute& route, size_t seed = 0)
{
    return qHash(route.name, seed);
}
inline QDebug operator<<(QDebug debug, const PageRoute& route)
{
    return debug << "PageRoute(" << route.name << ")";
}

struct DetailRoute {
    int number = 0;
    bool operator==(const DetailRoute&) const = default;
};
inline size_t qHash(const DetailRoute& route, size_t seed = 0)
{
    return qHash(route.number, seed);
}
inline QDebug operator<<(QDebug debug, const DetailRoute& route)
{
    return debug << "DetailRoute(" << route.number << ")";
}

Q_DECLARE_METATYPE(PageRoute)
Q_DECLARE_METATYPE(DetailRoute)

inline AnyRoute page(const QString& name)
{
    return AnyRoute::of(PageRoute{name});
}
