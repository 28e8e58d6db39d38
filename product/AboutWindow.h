#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

class QQmlComponent;

// A window of the About box: it holds one root item made from a component, is fixed to that root's
// implicit size (following its changes) and is centred on its screen when shown.
class AboutWindow : public QQuickWindow {
    Q_OBJECT

public:
    // `buttons`: the title bar's buttons besides the title.
    AboutWindow(Qt::WindowFlags buttons, const QString& title);
    ~AboutWindow() override;

    // Replaces the root by a new one made from `component`; false (and the old root kept) when the
    // component does not make an item.
    bool setContent(QQmlComponent& component, const QVariantMap& properties = {});
    QQuickItem* content() const { return content_; }

    // Shows the window, raised, and centres it on its screen.
    void showCentred();

private:
    void fitToContent();

    QPointer<QQuickItem> content_;
};
