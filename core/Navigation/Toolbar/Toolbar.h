#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QVariant>
#include <QVariantMap>
#include <QWindow>

// A window's titlebar content: leading and trailing components, whether the bar's background is
// hidden, and the leading inset of the whole bar (absent for the default padding). A window refers to
// its toolbar weakly.
class Toolbar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlComponent* leadingContent READ leadingContent WRITE setLeadingContent NOTIFY
                   leadingContentChanged)
    Q_PROPERTY(QQmlComponent* trailingContent READ trailingContent WRITE setTrailingContent NOTIFY
                   trailingContentChanged)
    Q_PROPERTY(QVariantMap leadingProperties READ leadingProperties NOTIFY leadingContentChanged)
    Q_PROPERTY(QVariantMap trailingProperties READ trailingProperties NOTIFY trailingContentChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(QVariant leading READ leadingValue NOTIFY leadingChanged)
public:
    static constexpr int height = 52;

    explicit Toolbar(QObject* parent = nullptr);

    // A content is made from its component with the given initial properties.
    QQmlComponent* leadingContent() const { return leadingContent_.data(); }
    void setLeadingContent(QQmlComponent* content, const QVariantMap& properties = {});
    QVariantMap leadingProperties() const { return leadingProperties_; }
    QQmlComponent* trailingContent() const { return trailingContent_.data(); }
    void setTrailingContent(QQmlComponent* content, const QVariantMap& properties = {});
    QVariantMap trailingProperties() const { return trailingProperties_; }
    bool isHidden() const { return isHidden_; }
    void setHidden(bool hidden);
    std::optional<double> leading() const { return leading_; }
    void setLeadingInset(std::optional<double> leading);
    QVariant leadingValue() const { return leading_ ? QVariant(*leading_) : QVariant(); }
    // Clears both contents and shows the background; the inset stays.
    Q_INVOKABLE void reset();

    // The toolbar attached to a window, null when there is none or it is gone.
    static Toolbar* attached(const QWindow& window);
    // Null removes the attachment.
    static void attach(QWindow& window, Toolbar* toolbar);

signals:
    void leadingContentChanged();
    void trailingContentChanged();
    void isHiddenChanged();
    void leadingChanged();

private:
    QPointer<QQmlComponent> leadingContent_;
    QVariantMap leadingProperties_;
    QPointer<QQmlComponent> trailingContent_;
    QVariantMap trailingProperties_;
    bool isHidden_ = false;
    std::optional<double> leading_;
};
