#pragma once

#include <QObject>
#include <QString>
#include <optional>

// What a navigation item's view shows as its title; a new key replaces the title view, so a change of
// the index alone still slides the title.
struct NavigationItemLabel {
    Q_GADGET
    Q_PROPERTY(QString title READ titleText CONSTANT)
    Q_PROPERTY(bool hasTitle READ hasTitle CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
public:
    std::optional<QString> title;
    std::optional<int> index;

    bool hasTitle() const { return title.has_value(); }
    QString titleText() const { return title.value_or(QString()); }
    // "title-<index>-<title>", the index 0 when absent.
    QString key() const { return QStringLiteral("title-%1-%2").arg(index.value_or(0)).arg(titleText()); }
    bool operator==(const NavigationItemLabel&) const = default;
};
