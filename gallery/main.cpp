#include "Appearance.h"
#include "GalleryOptions.h"
#include "SymbolImage.h"
#include "WheelBench.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

const QStringList pages{
    QStringLiteral("palette"),     QStringLiteral("effects"),     QStringLiteral("materials"),
    QStringLiteral("backgrounds"), QStringLiteral("interaction"), QStringLiteral("alert"),
    QStringLiteral("stack"),       QStringLiteral("split"),       QStringLiteral("sheets"),
    QStringLiteral("toolbar"),     QStringLiteral("transitions"), QStringLiteral("symbols"),
    QStringLiteral("collection"),  QStringLiteral("paginated"),   QStringLiteral("flow"),
    QStringLiteral("baseline")};
// The pages that take routes from the command line.
const QStringList navigationPages{QStringLiteral("stack"), QStringLiteral("split"), QStringLiteral("sheets"),
                                  QStringLiteral("toolbar")};

// The pages of the card grids, which take the collection switches as one `options` map.
const QStringList collectionPages{QStringLiteral("collection"), QStringLiteral("paginated"),
                                  QStringLiteral("baseline")};

QVariantMap collectionOptions(const GalleryOptions& options)
{
    QStringList thumbnails;
    if (!options.thumbnails.isEmpty()) {
        const QDir folder(options.thumbnails);
        for (const QString& name :
             folder.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            thumbnails.append(QUrl::fromLocalFile(folder.filePath(name)).toString());
        }
    }
    return {{QStringLiteral("layout"), options.layout},
            {QStringLiteral("items"), options.items.value_or(-1)},
            {QStringLiteral("solidTiles"), options.solidTiles},
            {QStringLiteral("pageSize"), options.pageSize.value_or(60)},
            {QStringLiteral("delay"), options.delay},
            {QStringLiteral("failAfter"), options.failAfter.value_or(-1)},
            {QStringLiteral("exhausted"), options.exhausted},
            {QStringLiteral("events"), options.events},
            {QStringLiteral("thumbnails"), thumbnails}};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Vistrel Gallery"));
    const auto options = GalleryOptions::parse(application.arguments().mid(1), pages);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: vistrel-gallery PAGE [--dark] [--screenshot FILE] [--push ROUTE]... [--sheet ROUTE]... "
            "[--at FRACTION]\n       [--layout masonry|grid] [--items N] [--solid-tiles] [--page-size N] "
            "[--delay MS] "
            "[--fail-after N] [--exhausted] [--events] [--bench SECONDS] [--thumbnails DIR]\npages: %s\n",
            qPrintable(pages.join(QStringLiteral(", "))));
        return 2;
    }
    Appearance::shared().forceDark(options->dark);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setTitle(QStringLiteral("Vistrel Gallery: ") + options->page);
    if (navigationPages.contains(options->page)) {
        view.setInitialProperties({{QStringLiteral("pushes"), options->pushes},
                                   {QStringLiteral("sheets"), options->sheets},
                                   {QStringLiteral("at"), options->at.value_or(-1.0)}});
    }
    if (collectionPages.contains(options->page)) {
        view.setInitialProperties({{QStringLiteral("options"), collectionOptions(*options)}});
    }
    if (options->page == QLatin1String("symbols")) {
        view.setInitialProperties({{QStringLiteral("symbolNames"), SymbolImage::knownSymbolNames()}});
    }
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Gallery/pages/%1.qml")
                            .arg(GalleryOptions::componentName(options->page))));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.show();
    if (options->bench) {
        new WheelBench(view, *options->bench);
    }

    if (!options->screenshot.isEmpty()) {
        // A few frames after the first, so that layers, effects and images have settled.
        int frames = 0;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            if (++frames == 4) {
                QTimer::singleShot(300, &view, [&] {
                    const bool saved = view.grabWindow().save(options->screenshot);
                    if (!saved) {
                        std::fprintf(stderr, "vistrel-gallery: cannot write %s\n",
                                     qPrintable(options->screenshot));
                    }
                    QCoreApplication::exit(saved ? 0 : 1);
                });
            }
            if (frames < 4) {
                view.update();
            }
        });
    }
    return application.exec();
}
