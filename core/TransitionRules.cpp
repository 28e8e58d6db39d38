#include "TransitionRules.h"

int TransitionRules::opposite(int edge)
{
    switch (Edge(edge)) {
    case Top:
        return Bottom;
    case Bottom:
        return Top;
    case Leading:
        return Trailing;
    case Trailing:
        return Leading;
    }
    return edge;
}

QPointF TransitionRules::offset(int edge, QSizeF size)
{
    switch (Edge(edge)) {
    case Top:
        return {0, -size.height()};
    case Bottom:
        return {0, size.height()};
    case Leading:
        return {-size.width(), 0};
    case Trailing:
        return {size.width(), 0};
    }
    return {};
}
