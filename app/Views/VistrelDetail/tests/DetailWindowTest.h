#pragma once

#include "CloudFixtureBuilder.h"
#include "EmptyQuickWindow.h"
#include "Fixtures.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "ShellServicesTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

// The detail page's views in a real window over the application's services on the embedded cloud, whose
// vistrels the test publishes through `builder_` with generated media before it calls showWindow().
class DetailWindowTest : public ShellServicesTest {
protected:
    DetailWindowTest() : builder_(container_->embedded())
    {
        builder_.setMedia(CloudFixtureBuilder::generateMedia(path(QStringLiteral("media")),
                                                             Fixtures::path(QStringLiteral("h264.mp4"))));
    }

    // Waits for the services, then shows the empty window.
    void showWindow(QSize size, const QColor& color)
    {
        awaitStartUp();
        EXPECT_TRUE(showEmptyQuickWindow(view_, size, color));
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    }

    // The detail page of `vistrels` filling the window, `selected` in view; the window shows it until the
    // next page or overlay replaces it.
    QQuickItem* makePage(const QList<VistrelRecord>& vistrels, const QString& selected)
    {
        QVariantList records;
        for (const VistrelRecord& vistrel : vistrels) {
            records.append(QVariant::fromValue(vistrel));
        }
        QQuickItem* item =
            makeQuickItem(*view_.engine(), "import QtQuick\nimport Vistrel.App\nVistrelDetailView {}",
                          {{QStringLiteral("services"), QVariant::fromValue(&services())},
                           {QStringLiteral("vistrels"), records},
                           {QStringLiteral("selectedVistrelID"), selected}},
                          view_.rootObject());
        if (item) {
            item->setSize(QSizeF(view_.width(), view_.height()));
        }
        shown_.reset(item);
        return item;
    }

    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
    }

    // Saves the window as `<name>.png` and the boxes of the named items under `root` as `<name>.json`.
    QImage screenshot(const QString& name, QQuickItem* root, const QStringList& keys)
    {
        const QImage image = view_.grabWindow();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
        QJsonObject regions;
        for (const QString& key : keys) {
            if (QQuickItem* item = findItem(root, key)) {
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                regions.insert(key, QJsonObject{{"x", box.x()},
                                                {"y", box.y()},
                                                {"width", box.width()},
                                                {"height", box.height()},
                                                {"visible", item->isVisible()}});
            }
        }
        QFile out(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.json").arg(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(regions).toJson());
        }
        return image;
    }

    CloudFixtureBuilder builder_;
    QQuickView view_;
    std::unique_ptr<QQuickItem> shown_;
};
