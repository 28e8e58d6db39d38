#include "AboutWindowController.h"
#include "AlertPresenterUserAlerts.h"
#include "Appearance.h"
#include "Clock.h"
#include "DisplayPlatform.h"
#include "GalleryChangeCounter.h"
#include "GalleryDetailVistrels.h"
#include "GalleryEventLog.h"
#include "GalleryOptions.h"
#include "HeifImageFormat.h"
#include "NewDiscoverContent.h"
#include "FeedbackManager.h"
#include "GalleryLoginItems.h"
#include "Notice.h"
#include "SettingsEnvironment.h"
#include "StatusOverlay.h"
#include "StylePickerModel.h"
#include "SymbolImage.h"
#include "UrlOpener.h"
#include "VistrelThumbnailStore.h"
#include "WheelBench.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

#include "ShellQmlPlugins.h"
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)

namespace {

const QStringList toolkitPages{
    QStringLiteral("palette"),     QStringLiteral("effects"),     QStringLiteral("materials"),
    QStringLiteral("backgrounds"), QStringLiteral("interaction"), QStringLiteral("alert"),
    QStringLiteral("stack"),       QStringLiteral("split"),       QStringLiteral("sheets"),
    QStringLiteral("toolbar"),     QStringLiteral("transitions"), QStringLiteral("symbols"),
    QStringLiteral("notice"),      QStringLiteral("collection"),  QStringLiteral("paginated"),
    QStringLiteral("flow"),        QStringLiteral("baseline")};
// The view library's pages and their variants (the first is the default). Each declares the properties
// `variant`, `artwork` (the fixture images' URLs), `eventLog`, `scrollY` and `heroPage`, and may
// declare `settled`, which a screenshot waits for.
const QList<std::pair<QString, QStringList>> viewLibraryPages{
    {QStringLiteral("cards"),
     {QStringLiteral("rest"), QStringLiteral("disabled"), QStringLiteral("noThumbnail"),
      QStringLiteral("noParallax")}},
    {QStringLiteral("cardItem"), {QStringLiteral("rest"), QStringLiteral("badInput")}},
    {QStringLiteral("thumbnails"), {QStringLiteral("rest"), QStringLiteral("badInput")}},
    {QStringLiteral("carouselButton"), {QStringLiteral("rest"), QStringLiteral("glass")}},
    {QStringLiteral("shimmer"),
     {QStringLiteral("mask"), QStringLiteral("overlay"), QStringLiteral("background")}},
    {QStringLiteral("navigationScroll"), {QStringLiteral("rest"), QStringLiteral("locked")}},
    {QStringLiteral("auroraBackground"),
     {QStringLiteral("main"), QStringLiteral("inset"), QStringLiteral("off"), QStringLiteral("modifier")}},
    {QStringLiteral("aurora"), {QStringLiteral("spots"), QStringLiteral("still"), QStringLiteral("red")}},
    {QStringLiteral("about"), {QStringLiteral("full"), QStringLiteral("noBuild"), QStringLiteral("noIcon")}},
    {QStringLiteral("acknowledgements"), {QStringLiteral("sample"), QStringLiteral("unreadable")}},
    {QStringLiteral("primaryButton"),
     {QStringLiteral("enabled"), QStringLiteral("pressed"), QStringLiteral("disabled")}},
    {QStringLiteral("onboarding"),
     {QStringLiteral("intro"), QStringLiteral("highlightVideo"), QStringLiteral("highlightView"),
      QStringLiteral("highlightGradient"), QStringLiteral("customEnabled"), QStringLiteral("customDisabled"),
      QStringLiteral("contentReserved"), QStringLiteral("indicator"), QStringLiteral("featureRows"),
      QStringLiteral("overlay")}},
    {QStringLiteral("artworkAtmosphere"), {QStringLiteral("image"), QStringLiteral("noImage")}},
    {QStringLiteral("backgroundExtension"), {QStringLiteral("page"), QStringLiteral("atmosphere")}},
    {QStringLiteral("hero"), {QStringLiteral("discover"), QStringLiteral("detail")}},
    {QStringLiteral("carousel"), {QStringLiteral("layers")}},

    {QStringLiteral("cardPromotion"), {QStringLiteral("rest"), QStringLiteral("bindingHost")}},
    {QStringLiteral("discoverDesign"), {QStringLiteral("thumbnails"), QStringLiteral("patterns")}},
    {QStringLiteral("popoverRows"), {QStringLiteral("rest")}},
    {QStringLiteral("pagingButton"), {QStringLiteral("rest")}},
    {QStringLiteral("sectionHeader"), {QStringLiteral("rest")}},
    {QStringLiteral("statusOverlay"), {QStringLiteral("progress")}},
    {QStringLiteral("gradient"), {QStringLiteral("rest")}},
    {QStringLiteral("onboardingArtwork"), {QStringLiteral("rest"), QStringLiteral("noIcon")}},
    {QStringLiteral("stylePicker"),
     {QStringLiteral("empty"), QStringLiteral("three"), QStringLiteral("all"), QStringLiteral("disabled"),
      QStringLiteral("compact")}},
    {QStringLiteral("daemonCard"),
     {QStringLiteral("awaitingApproval"), QStringLiteral("needsInstall"), QStringLiteral("needsInstallError"),
      QStringLiteral("completed")}},
    {QStringLiteral("vistrelDetail"),
     {QStringLiteral("single"), QStringLiteral("sequence"), QStringLiteral("empty"),
      QStringLiteral("laterToolbar")}},
};

// The feedback board's pages, over the board of feedbackBoard().
const QStringList feedbackPages{QStringLiteral("feedback-list"), QStringLiteral("feedback-item-rows"),
                                QStringLiteral("feedback-badges"), QStringLiteral("feedback-glass"),
                                QStringLiteral("create-feedback")};

QStringList allPages()
{
    QStringList pages = toolkitPages + feedbackPages;
    for (const auto& [page, variants] : viewLibraryPages) {
        pages.append(page);
    }
    return pages;
}

QStringList variantsOf(const QString& page)
{
    for (const auto& [name, variants] : viewLibraryPages) {
        if (name == page) {
            return variants;
        }
    }
    return {};
}

// Topics in every status and the voted item of the item rows page; the manager stays unconfigured, so
// nothing is fetched over it.
FeedbackState feedbackBoard()
{
    const QDateTime day(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    const auto topic = [&](const char* id, const char* title, const char* summary, FeedbackStatus status,
                           std::optional<FeedbackCategory> category, qint64 items, qint64 votes) {
        return FeedbackTopic(QString::fromLatin1(id), QStringLiteral("vistrel"), QString::fromLatin1(title),
                             QString::fromLatin1(summary), status, category, items, votes, day, day, day,
                             std::nullopt);
    };
    FeedbackState state;
    state.topics = {
        topic("topic-dark", "Dark menu bar icon", "A monochrome icon that follows the menu bar.",
              FeedbackStatus::open, FeedbackCategory::feature, 2, 12),
        topic("topic-shuffle", "Shuffle across displays", "", FeedbackStatus::open, std::nullopt, 1, 5),
        topic("topic-sleep", "Wallpaper stops after sleep", "Playback does not resume after waking.",
              FeedbackStatus::open, FeedbackCategory::bug, 0, 3),
        topic("topic-hdr", "HDR wallpapers", "Play HDR videos on screens that support them.",
              FeedbackStatus::completed, FeedbackCategory::feature, 1, 20),
        topic("topic-new", "Crash when removing a playlist", "The app quits when I delete the last playlist.",
              FeedbackStatus::pending, FeedbackCategory::bug, 1, 0)};
    state.votedTopicIds = {QStringLiteral("topic-dark")};
    state.votedItemIds = {QStringLiteral("item-voted")};
    return state;
}

// The fixture images made at build time, by name.
QVariantMap artwork()
{
    QVariantMap urls;
    const QDir folder(QStringLiteral(VISTREL_GALLERY_ARTWORK));
    for (const QString& name : folder.entryList(QDir::Files)) {
        urls.insert(name, QUrl::fromLocalFile(folder.filePath(name)));
    }
    return urls;
}

// Drives the page's benchStep(seconds) every frame for `seconds`, then prints the frame times (from one
// swapped frame to the next) and how often an input of the page's blurred artwork changed (each change
// redraws the blur; nothing else does).
void runBench(QQuickView& view, double seconds, GalleryChangeCounter& blurInputChanges)
{
    for (QObject* artwork : view.rootObject()->findChildren<QObject*>(QStringLiteral("atmosphereArtwork"))) {
        for (const char* name : {"lowerImage", "lowerOpacity", "upperImage", "upperOpacity", "blurRadius",
                                 "saturation", "width", "height"}) {
            blurInputChanges.watch(QQmlProperty(artwork, QString::fromLatin1(name)));
        }
    }
    auto* timer = new QElapsedTimer;
    auto* frames = new QList<double>;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&view, &blurInputChanges, seconds, timer, frames] {
            if (!timer->isValid()) {
                timer->start();
                blurInputChanges.reset();
            } else {
                frames->append(double(timer->nsecsElapsed()) / 1e6 -
                               std::accumulate(frames->begin(), frames->end(), 0.0));
            }
            const double now = double(timer->nsecsElapsed()) / 1e9;
            if (now >= seconds) {
                QList<double> sorted = *frames;
                std::sort(sorted.begin(), sorted.end());
                const auto at = [&sorted](double fraction) {
                    return sorted.isEmpty() ? 0.0 : sorted[qsizetype(fraction * double(sorted.size() - 1))];
                };
                std::printf("frames=%lld p50=%.2f p95=%.2f blurInputChanges=%d\n", qlonglong(sorted.size()),
                            at(0.5), at(0.95), blurInputChanges.count());
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
            QMetaObject::invokeMethod(view.rootObject(), "benchStep", Q_ARG(QVariant, QVariant(now)));
            view.update();
        });
}

// Puts the pointer at a point of the view, as a user would, and tells the window in case the platform
// cannot move the pointer.
void hoverAt(QQuickView& view, const QPointF& point)
{
    QCursor::setPos(view.screen(), view.mapToGlobal(point.toPoint()));
    QMouseEvent move(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
}
// The pages of the About window, which take the folder of their fixture bundles as `fixtures`.
const QStringList aboutPages{QStringLiteral("about"), QStringLiteral("acknowledgements")};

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

// A data home for the discover design: with `thumbnails`, the fixture artwork under the sample cards'
// image keys in the four folders it scans (every fourth key left without a picture), else empty.
void useDiscoverDataHome(const QTemporaryDir& home, bool thumbnails)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QStringList files = QDir(QStringLiteral(VISTREL_GALLERY_ARTWORK))
                                  .entryList({QStringLiteral("artwork-*.png")}, QDir::Files, QDir::Name);
    const QStringList folders{QStringLiteral("Vistrel/Catalog"), QStringLiteral("Vistrel/Library/Thumbnails"),
                              QStringLiteral("Vistrel-debug/Catalog"),
                              QStringLiteral("Vistrel-debug/Library/Thumbnails")};
    const QStringList keys = NewDiscoverContent::imageKeys();
    for (qsizetype i = 0; thumbnails && !files.isEmpty() && i < keys.size(); ++i) {
        if (i % 4 == 3) {
            continue;
        }
        const QDir folder(home.filePath(folders[i % folders.size()]));
        folder.mkpath(QStringLiteral("."));
        QFile::copy(QDir(QStringLiteral(VISTREL_GALLERY_ARTWORK)).filePath(files[i % files.size()]),
                    folder.filePath(keys[i] + QStringLiteral(".png")));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Screenshots too need a display: the offscreen platform has no OpenGL here and draws the pages blank.
    if (!DisplayPlatform::requireDisplay("vistrel-gallery", argc, argv)) {
        return 1;
    }
    QGuiApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Vistrel Gallery"));
    const QStringList pages = allPages();
    const auto options = GalleryOptions::parse(application.arguments().mid(1), pages);
    const QStringList variants = options ? variantsOf(options->page) : QStringList();
    if (!options || (!options->variant.isEmpty() && !variants.contains(options->variant))) {
        std::fprintf(
            stderr,
            "usage: vistrel-gallery PAGE [--variant V] [--dark|--light] [--size WxH] [--hover X,Y] "
            "[--scroll Y] [--page P] [--events] [--screenshot FILE]... [--push ROUTE]... "
            "[--sheet ROUTE]... [--at FRACTION] | --list\n       [--layout masonry|grid] [--items N] "
            "[--solid-tiles] [--page-size N] [--delay MS] [--fail-after N] [--exhausted] "
            "[--bench SECONDS] [--thumbnails DIR]\npages: %s\n",
            qPrintable(pages.join(QStringLiteral(", "))));
        return 2;
    }
    if (options->list) {
        for (const QString& page : pages) {
            const QStringList pageVariants = variantsOf(page);
            std::printf("%s%s%s\n", qPrintable(page), pageVariants.isEmpty() ? "" : ": ",
                        qPrintable(pageVariants.join(QStringLiteral(", "))));
        }
        return 0;
    }
    Appearance::shared().forceDark(options->dark);
    HeifImageFormat::registerPlugin();
    GalleryEventLog eventLog(options->events);

    const QTemporaryDir discoverHome;
    if (options->page == QLatin1String("discoverDesign")) {
        useDiscoverDataHome(discoverHome, options->variant != QLatin1String("patterns"));
    }

    StatusOverlay statusOverlay;
    // The style picker page's selection, kept here as its owner would.
    QSet<VistrelInterest> interests;
    StylePickerModel stylePicker({[&interests] { return interests; },
                                  [&interests](const QSet<VistrelInterest>& chosen) { interests = chosen; }},
                                 3);
    std::optional<GalleryDetailVistrels> detailVistrels;
    if (options->page == QLatin1String("vistrelDetail")) {
        detailVistrels.emplace(QStringLiteral(VISTREL_GALLERY_ARTWORK));
    }
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (detailVistrels) {
        VistrelThumbnailStore::shared().installImageProvider(*view.engine());
    }
    if (options->size) {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(*options->size);
    } else {
        view.setResizeMode(QQuickView::SizeViewToRootObject);
    }
    view.setTitle(QStringLiteral("Vistrel Gallery: ") + options->page);
    if (navigationPages.contains(options->page)) {
        view.setInitialProperties({{QStringLiteral("pushes"), options->pushes},
                                   {QStringLiteral("sheets"), options->sheets},
                                   {QStringLiteral("at"), options->at.value_or(-1.0)}});
    }
    if (collectionPages.contains(options->page)) {
        view.setInitialProperties({{QStringLiteral("options"), collectionOptions(*options)},
                                   {QStringLiteral("eventLog"), QVariant::fromValue(&eventLog)}});
    } else if (!variants.isEmpty()) {
        QVariantMap initial{
            {QStringLiteral("variant"), options->variant.isEmpty() ? variants.first() : options->variant},
            {QStringLiteral("artwork"), artwork()},
            {QStringLiteral("eventLog"), QVariant::fromValue(&eventLog)},
            {QStringLiteral("scrollY"), options->scroll.value_or(0)},
            {QStringLiteral("heroPage"), options->heroPage.value_or(0)}};
        if (options->page == QLatin1String("statusOverlay")) {
            statusOverlay.show(QStringLiteral("arrow.up.circle.fill"), 0.42F,
                               QStringLiteral("Publishing \u201cAurora Drift\u201d\u2026"),
                               StatusOverlay::StatusStyle::info, false);
            initial.insert(QStringLiteral("overlay"), QVariant::fromValue(&statusOverlay));
        }
        if (options->page == QLatin1String("stylePicker")) {
            const QString variant = initial.value(QStringLiteral("variant")).toString();
            const QList<VistrelInterest> all = StylePickerModel::sortedInterests();
            interests = variant == QLatin1String("empty") ? QSet<VistrelInterest>()
                        : variant == QLatin1String("all")
                            ? QSet<VistrelInterest>(all.cbegin(), all.cend())
                            : QSet<VistrelInterest>{VistrelInterest::cute, VistrelInterest::anime, VistrelInterest::gaming};
            stylePicker.selectionChanged();
            stylePicker.setEnabled(variant != QLatin1String("disabled"));
            initial.insert(QStringLiteral("stylePicker"), QVariant::fromValue(&stylePicker));
        }
        if (options->page == QLatin1String("vistrelDetail")) {
            const QString variant = initial.value(QStringLiteral("variant")).toString();
            initial.insert(QStringLiteral("vistrels"), GalleryDetailVistrels::vistrels(variant));
            initial.insert(QStringLiteral("selectedVistrelID"), GalleryDetailVistrels::selectedVistrelID(variant));
        }
        if (options->page == QLatin1String("onboardingArtwork") && options->variant != QLatin1String("noIcon")) {
            initial.insert(QStringLiteral("appIcon"), QUrl::fromLocalFile(QStringLiteral(VISTREL_GALLERY_APP_ICON)));
        }
        // The About pages' bundles and files.
        if (aboutPages.contains(options->page)) {
            initial.insert(QStringLiteral("fixtures"), QStringLiteral(VISTREL_GALLERY_ABOUT));
        }
        view.setInitialProperties(initial);
    }
    // The About pages' website and links: reported, never opened.
    AboutWindowController::shared().setUrlOpener(
        [&eventLog](const QUrl& url) { eventLog.report(QStringLiteral("open ") + url.toString()); });
    if (feedbackPages.contains(options->page)) {
        FeedbackManager::shared().setState(feedbackBoard());
    }
    // The background-item card's models: the real clock and alerts, an approval that is only reported.
    AlertPresenterUserAlerts alerts(UrlOpener::shared());
    GalleryLoginItems loginItems(eventLog);
    SettingsEnvironment settings;
    settings.alerts = &alerts;
    settings.clock = &Clock::system();
    settings.loginItems = &loginItems;
    SettingsEnvironment::set(settings);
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
    // The card grids' benchmark is a scripted wheel stream; every other page steps its own benchStep().
    const bool wheelBench = collectionPages.contains(options->page);
    if (options->bench && wheelBench) {
        new WheelBench(view, *options->bench);
    }
    view.requestActivate();
    if (options->hover) {
        QTimer::singleShot(100, &view, [&] { hoverAt(view, *options->hover); });
    } else {
        // A pointer left over the window by an earlier run would hover what lies under it.
        const QRect screen = view.screen()->geometry();
        QCursor::setPos(view.screen(), screen.bottomRight() - QPoint(1, 1));
    }

    GalleryChangeCounter blurInputChanges;
    if (options->bench && !wheelBench) {
        runBench(view, *options->bench, blurInputChanges);
    }

    // Counts the frames while the event loop runs, after the block that connects it has ended.
    int frames = 0;
    if (!options->screenshot.isEmpty()) {
        // A few frames after the page has settled (its images decoded, its springs at rest), so that
        // layers, effects and images are drawn; each later screenshot a moment after the one before.
        const QStringList files = QStringList{options->screenshot} + options->laterScreenshots;
        const auto grab = [&view](const QString& file) {
            const bool saved = view.grabWindow().save(file);
            if (!saved) {
                std::fprintf(stderr, "vistrel-gallery: cannot write %s\n", qPrintable(file));
            }
            return saved;
        };
        const int hoverFrames = options->hover ? 12 : 0;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&, files, grab, hoverFrames] {
            const QVariant settled = view.rootObject() ? view.rootObject()->property("settled") : QVariant();
            if (frames > hoverFrames && settled.isValid() && !settled.toBool()) {
                view.update();
                return;
            }
            if (++frames == 4 + hoverFrames) {
                QTimer::singleShot(300, &view, [&, files, grab] {
                    // An animation that began after the frames above (late, on a busy machine) is waited
                    // for too.
                    const auto unsettled = [&view] {
                        QObject* root = view.rootObject();
                        const QVariant now = root ? root->property("settled") : QVariant();
                        return now.isValid() && !now.toBool();
                    };
                    while (unsettled()) {
                        QEventLoop pause;
                        QTimer::singleShot(50, &pause, &QEventLoop::quit);
                        pause.exec();
                    }
                    bool saved = true;
                    for (qsizetype i = 0; i < files.size(); ++i) {
                        if (i > 0) {
                            QEventLoop pause;
                            QTimer::singleShot(700, &pause, &QEventLoop::quit);
                            pause.exec();
                        }
                        saved = grab(files[i]) && saved;
                    }
                    QCoreApplication::exit(saved ? 0 : 1);
                });
            }
            if (frames < 4 + hoverFrames) {
                view.update();
            }
        });
    }
    return application.exec();
}
