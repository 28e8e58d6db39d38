#include "Appearance.h"
#include "GalleryOptions.h"
#include "Notice.h"
#include "SymbolImage.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)

namespace {

const QStringList pages{
    QStringLiteral("palette"),     QStringLiteral("effects"),     QStringLiteral("materials"),
    QStringLiteral("backgrounds"), QStringLiteral("interaction"), QStringLiteral("alert"),
    QStringLiteral("stack"),       QStringLiteral("split"),       QStringLiteral("sheets"),
    QStringLiteral("toolbar"),     QStringLiteral("transitions"), QStringLiteral("symbols"),
    QStringLiteral("notice")};
// The pages that take routes from the command line.
const QStringList navigationPages{QStringLiteral("stack"), QStringLiteral("split"), QStringLiteral("sheets"),
                                  QStringLiteral("toolbar")};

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
            "[--at FRACTION]\npages: %s\n",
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
    if (options->page == QLatin1String("symbols")) {
        view.setInitialProperties({{QStringLiteral("symbolNames"), SymbolImage::knownSymbolNames()}});
    }
    if (options->page == QLatin1String("notice")) {
        Notice notice;
        notice.id = QStringLiteral("gallery");
        notice.title = QStringLiteral("Vistrel 2.1 is ready");
        notice.message = QStringLiteral("Playlists now follow each display, and wallpapers resume where they "
                                        "left off after sleep. Restart to finish the update.");
        notice.symbol = QStringLiteral("arrow.down.circle.fill");
        notice.buttonTitle = QStringLiteral("Install and Relaunch");
        view.setInitialProperties({{QStringLiteral("notice"), QVariant::fromValue(notice)}});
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

    // Counts the frames while the event loop runs, after the block that connects it has ended.
    int frames = 0;
    if (!options->screenshot.isEmpty()) {
        // A few frames after the first, so that layers, effects and images have settled.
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
