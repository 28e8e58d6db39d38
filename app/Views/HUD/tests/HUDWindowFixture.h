#pragma once

#include "DisplayModePanelController.h"
#include "EventWait.h"
#include "HUDDisplayMenuModel.h"
#include "HUDTestFixture.h"
#include "QuickItemSearch.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The HUD bar over the sample page in a real window, on the fixture's managers.
class HUDWindowFixture : public HUDTestFixture {
protected:
    // Opens the window once the managers have started; false (with a failure) when the page does not load.
    bool open(const QString& look = QStringLiteral("material"))
    {
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->setInitialProperties({{QStringLiteral("look"), look}});
        view_->setSource(QUrl(QStringLiteral("qrc:/vistrel-hud/HUDPreview.qml")));
        if (view_->status() != QQuickView::Ready) {
            for (const QQmlError& error : view_->errors()) {
                ADD_FAILURE() << error.toString().toStdString();
            }
            return false;
        }
        view_->setPosition(100, 100);
        view_->resize(1280, 720);
        view_->show();
        // Pointer tracking, as on the desktop, follows the active window only.
        view_->requestActivate();
        if (!QTest::qWaitForWindowExposed(view_.get()) || !QTest::qWaitForWindowActive(view_.get())) {
            ADD_FAILURE() << "the window never came up";
            return false;
        }
        return true;
    }

    QQuickItem* item(const QString& name) const { return findItem(view_->rootObject(), name); }
    static QQuickItem* within(QQuickItem* root, const QString& name) { return findItem(root, name); }

    // The centre of `target` in its window's coordinates.
    static QPoint centre(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    static QRectF sceneRect(QQuickItem* target)
    {
        return target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    }
    static QRectF screenRect(QQuickItem* target)
    {
        return QRectF(target->mapToGlobal(QPointF(0, 0)), target->size());
    }

    void click(QQuickItem* target) { QTest::mouseClick(target->window(), Qt::LeftButton, {}, centre(target)); }

    HUDDisplayMenuModel& menu() const
    {
        return *item(QStringLiteral("displayMenuButton"))->property("menu").value<HUDDisplayMenuModel*>();
    }
    DisplayModePanelController& panelController() const { return *menu().panelController(); }
    DisplayModePanel& panel() const { return panelController().panel(); }
    // An item of the panel's content by object name.
    QQuickItem* inPanel(const QString& name) const { return findItem(panel().contentItem(), name); }

    // Opens the panel from its button and waits until it is shown whole.
    void openPanel()
    {
        click(item(QStringLiteral("displayMenuButton")));
        ASSERT_TRUE(processEventsUntil([this] { return panel().isVisible() && panel().opacity() == 1.0; }));
        ASSERT_TRUE(panelController().isShowing());
    }

    // Waits until the window has drawn no frame for 300 ms: its animations and image loads are done.
    static bool waitUntilSettled(QQuickWindow& window)
    {
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
        window.update();
        const bool settled = processEventsUntil([&frames] {
            const int before = frames;
            QTest::qWait(300);
            return frames == before && frames > 0;
        });
        QObject::disconnect(counting);
        return settled;
    }

    std::unique_ptr<QQuickView> view_;
};
