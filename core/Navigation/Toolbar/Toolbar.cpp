#include "Toolbar.h"

#include "WeakObjectContainer.h"

namespace {

const QString attachmentName = QStringLiteral("attachedToolbar");

WeakObjectContainer<Toolbar>* attachment(const QWindow& window)
{
    // The container has no meta-object of its own, so it is found by name and checked by its C++ type.
    return dynamic_cast<WeakObjectContainer<Toolbar>*>(
        window.findChild<QObject*>(attachmentName, Qt::FindDirectChildrenOnly));
}

} // namespace

Toolbar::Toolbar(QObject* parent) : QObject(parent) {}

void Toolbar::setLeadingContent(QQmlComponent* content, const QVariantMap& properties)
{
    if (leadingContent_ != content || leadingProperties_ != properties) {
        leadingContent_ = content;
        leadingProperties_ = properties;
        emit leadingContentChanged();
    }
}

void Toolbar::setTrailingContent(QQmlComponent* content, const QVariantMap& properties)
{
    if (trailingContent_ != content || trailingProperties_ != properties) {
        trailingContent_ = content;
        trailingProperties_ = properties;
        emit trailingContentChanged();
    }
}

void Toolbar::setHidden(bool hidden)
{
    if (isHidden_ != hidden) {
        isHidden_ = hidden;
        emit isHiddenChanged();
    }
}

void Toolbar::setLeadingInset(std::optional<double> leading)
{
    if (leading_ != leading) {
        leading_ = leading;
        emit leadingChanged();
    }
}

void Toolbar::reset()
{
    setLeadingContent(nullptr);
    setTrailingContent(nullptr);
    setHidden(false);
}

Toolbar* Toolbar::attached(const QWindow& window)
{
    const auto* container = attachment(window);
    return container ? container->object() : nullptr;
}

void Toolbar::attach(QWindow& window, Toolbar* toolbar)
{
    delete attachment(window);
    if (toolbar) {
        auto* container = new WeakObjectContainer<Toolbar>(toolbar, &window);
        container->setObjectName(attachmentName);
    }
}
