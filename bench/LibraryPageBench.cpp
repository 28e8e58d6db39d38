// The Library page over 5,000 stored vistrels: milliseconds from a section switch to the first frame
// that shows the section's cards, and from a sort change to the next frame, against a plain GridView
// over a list model of the same 5,000 titles with a like cell, sorted by hand with std::sort. Medians
// of several rounds; scripts/bench prints the ratios. `quicklook MOVIE` plays a preview in Quick Look
// until ended, for scripts/bench to measure against mpv at the panel's size (`panel` prints it); `player
// MOVIE` plays it in Quick Look's player alone in a window of that size.
#include "DataStore.h"
#include "Library.h"
#include "LibraryPageModel.h"
#include "LibraryQuickLookOverlayModel.h"
#include "LibraryQuickLookState.h"
#include "LibraryViewModel.h"
#include "LibraryServices.h"
#include "RunMeasures.h"
#include "Vistrel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

using RunMeasures::median;

constexpr int count = 5000;
constexpr int rounds = 9;

// The same card as the Library's cells, over the same kind of missing thumbnail file.
const char* plainSource = R"(
    import QtQuick
    import Vistrel.UI
    GridView {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 290
        anchors.topMargin: 40
        cellWidth: width / Math.max(1, Math.floor((width + 10) / 150))
        cellHeight: (cellWidth - 10) / 1.6 + 33
        model: titles
        delegate: Item {
            required property string display
            width: GridView.view.cellWidth
            height: GridView.view.cellHeight
            CardItemView {
                x: 5
                width: parent.width - 10
                thumbnailUrl: "file:///nonexistent/" + display + ".heic"
                title: display
                cornerRadius: 6
            }
        }
    }
)";

QString title(int index)
{
    static const QStringList words{"Harbour", "Dusk", "Aurora", "Meadow", "Tide", "Ember", "Glacier", "Dune"};
    return words[index % words.size()] + QLatin1Char(' ') + words[(index / 8) % words.size()] +
           QLatin1Char(' ') + QString::number(index);
}

// Waits for the next frame the window shows.
void nextFrame(QQuickView& view)
{
    QEventLoop loop;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    view.update();
    loop.exec();
}

// Turns an event loop until done, as the application runs inside one: what a step lets go with
// deleteLater is then deleted within that step, not in the next one's timing.
void waitUntil(const std::function<bool()>& done)
{
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(0);
    loop.exec();
}

void report(const char* name, const QList<double>& switches, const QList<double>& sorts)
{
    std::printf("%s %.2f %.2f\n", name, median(switches), median(sorts));
}

// The Library page over the library's store, in the view.
std::unique_ptr<QQuickItem> showPage(QQuickView& view, Library& library)
{
    LibraryServices services;
    services.library = &library;
    services.storedSection = [] { return LibrarySection::all; };
    LibraryServices::install(services);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Vistrel.Views\nLibraryView { anchors.fill: parent }", QUrl());
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    page->setParentItem(view.rootObject());
    return page;
}

Vistrel* insertVistrel(DataStore& store, int index, const QDateTime& insertedAt)
{
    Vistrel* vistrel = store.context().insert<Vistrel>();
    vistrel->setIdentifier(QStringLiteral("v%1").arg(index));
    vistrel->setTitle(title(index));
    vistrel->setInsertedAt(insertedAt);
    vistrel->setWidth(1920 + index % 7);
    vistrel->setHeight(1080);
    vistrel->setType(QStringLiteral("video"));
    return vistrel;
}

int library(QQuickView& view)
{
    QTemporaryDir folder;
    DataStore store(DataStore::StorageOption::custom(folder.path()), QStringLiteral("Vistrel"));
    Library library(store);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < count; ++index) {
        insertVistrel(store, index, start.addSecs(-index));
    }
    store.context().save();
    std::unique_ptr<QQuickItem> page = showPage(view, library);
    if (!page) {
        return 1;
    }
    auto* model = page->property("pageModel").value<LibraryPageModel*>();
    waitUntil([&] { return model->gridModel()->rowCount() == count; });
    nextFrame(view);

    QList<double> switches, sorts;
    const QStringList sortTitles{QStringLiteral("Title"), QStringLiteral("Size"), QStringLiteral("Newest")};
    for (int round = 0; round < rounds; ++round) {
        model->viewModel()->setSelectedSection(LibrarySection::favorites);
        waitUntil([&] { return model->gridModel()->rowCount() == 0; });
        nextFrame(view);
        QElapsedTimer timer;
        timer.start();
        model->viewModel()->setSelectedSection(LibrarySection::all);
        waitUntil([&] { return model->gridModel()->rowCount() == count; });
        nextFrame(view);
        switches.append(timer.nsecsElapsed() / 1e6);

        timer.restart();
        model->gridModel()->chooseSort(sortTitles[round % sortTitles.size()]);
        nextFrame(view);
        sorts.append(timer.nsecsElapsed() / 1e6);
    }
    report("library", switches, sorts);
    return 0;
}

// The page with one stored vistrel whose large preview is the movie, playing in Quick Look until the
// program is ended.
int quickLook(QQuickView& view, const QString& movie)
{
    QTemporaryDir folder;
    DataStore store(DataStore::StorageOption::custom(folder.path()), QStringLiteral("Vistrel"));
    Library library(store);
    insertVistrel(store, 0, QDateTime::currentDateTimeUtc());
    store.context().save();
    const QString preview = library.largePreviewURL(QStringLiteral("v0"));
    if (!QDir().mkpath(QFileInfo(preview).path()) || !QFile::copy(movie, preview)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(movie), qPrintable(preview));
        return 1;
    }
    std::unique_ptr<QQuickItem> page = showPage(view, library);
    if (!page) {
        return 1;
    }
    auto* model = page->property("pageModel").value<LibraryPageModel*>();
    waitUntil([&] { return model->gridModel()->rowCount() == 1; });
    model->quickLookState()->setItem(model->viewModel()->items().first());
    return QCoreApplication::exec();
}

// The movie in Quick Look's player alone, filling a window of the panel's size: what drawing a movie
// through the scene costs before any page is drawn around it.
int bareQuickLookPlayer(QQuickView& view, const QString& movie)
{
    view.resize(LibraryQuickLookOverlayModel::panelSize(QSizeF(view.size())).toSize());
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Vistrel.Views\nQuickLookPlayer { anchors.fill: parent }", QUrl());
    std::unique_ptr<QQuickItem> player(qobject_cast<QQuickItem*>(component.create()));
    if (!player) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    player->setParentItem(view.rootObject());
    player->setProperty("file", QUrl::fromLocalFile(movie));
    return QCoreApplication::exec();
}

int plain(QQuickView& view)
{
    QStringList titles;
    for (int index = 0; index < count; ++index) {
        titles.append(title(index));
    }
    QStringListModel model;
    view.engine()->rootContext()->setContextProperty(QStringLiteral("titles"), &model);
    QQmlComponent component(view.engine());
    component.setData(plainSource, QUrl());
    std::unique_ptr<QQuickItem> grid(qobject_cast<QQuickItem*>(component.create()));
    if (!grid) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    grid->setParentItem(view.rootObject());
    model.setStringList(titles);
    nextFrame(view);

    const QList<std::function<bool(const QString&, const QString&)>> orders{
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; },
        [](const QString& a, const QString& b) { return a.size() > b.size(); },
        [](const QString& a, const QString& b) { return a > b; }};
    QList<double> switches, sorts;
    for (int round = 0; round < rounds; ++round) {
        model.setStringList({});
        nextFrame(view);
        QElapsedTimer timer;
        timer.start();
        QStringList listed = titles;
        std::sort(listed.begin(), listed.end(), std::greater<QString>());
        model.setStringList(listed);
        nextFrame(view);
        switches.append(timer.nsecsElapsed() / 1e6);

        timer.restart();
        std::sort(listed.begin(), listed.end(), orders[round % orders.size()]);
        model.setStringList(listed);
        nextFrame(view);
        sorts.append(timer.nsecsElapsed() / 1e6);
    }
    report("plain", switches, sorts);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QString which = application.arguments().value(1);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1600, 1000);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
    view.show();
    nextFrame(view);
    if (which == QLatin1String("library")) {
        return library(view);
    }
    if (which == QLatin1String("plain")) {
        return plain(view);
    }
    if (which == QLatin1String("quicklook") && application.arguments().size() == 3) {
        return quickLook(view, application.arguments().value(2));
    }
    if (which == QLatin1String("player") && application.arguments().size() == 3) {
        return bareQuickLookPlayer(view, application.arguments().value(2));
    }
    if (which == QLatin1String("panel")) {
        const QSizeF panel = LibraryQuickLookOverlayModel::panelSize(QSizeF(view.size()));
        std::printf("%.0f %.0f\n", panel.width(), panel.height());
        return 0;
    }
    std::fprintf(stderr, "usage: library-page-bench library|plain|quicklook MOVIE|player MOVIE|panel\n");
    return 2;
}
