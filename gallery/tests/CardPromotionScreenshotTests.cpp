/*
 * Runs the gallery program as a child process on its card promotion page, then checks the PNG it
 * grabs and the text it prints. Each test goes through shoot(), which passes pointer position and
 * scroll as arguments and switches such as the diagnostics as environment variables. Checks on
 * drawing probe single pixels or count those that differ between two runs, while checks on
 * behaviour search the printed diagnostics. Pixel positions are tied to the page's fixed layout,
 * so moving a card or the grid means recomputing them.
 */
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// `shot` is a null image if the run left no readable file; `output` is standard output alone.
struct GalleryRun {
    QImage shot;
    QString output;
};

// The card promotion page with `arguments`, grabbed into build/screenshots/NAME.png; `environment` adds
// variables; `later` grabs twice more, 0.7 s apart, so that a diagnostics summary has come.
GalleryRun shoot(const QString& name, const QStringList& arguments, const QStringList& environment = {},
                 bool later = false)
{
    QDir().mkpath(screenshots);
    const QString file = screenshots + QLatin1Char('/') + name + QStringLiteral(".png");
    // A PNG from an earlier run would otherwise be loaded as this run's result if the gallery
    // failed to write one.
    QFile::remove(file);
    QStringList all =
        QStringList{QStringLiteral("cardPromotion"), QStringLiteral("--screenshot"), file} + arguments;
    if (later) {
        all << QStringLiteral("--screenshot") << file << QStringLiteral("--screenshot") << file;
    }
    // A pointer left over a card by an earlier run would promote it as the page appears.
    QCursor::setPos(1900, 1060);
    QProcess gallery;
    // The child gets exactly the set given to it, so the inherited variables have to be copied
    // before adding to them.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        // Splits at the first '=' only, so a value may itself contain one.
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    }
    gallery.setProcessEnvironment(variables);
    gallery.setProcessChannelMode(QProcess::SeparateChannels);
    gallery.start(QStringLiteral(VISTREL_GALLERY), all);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this function
    // cannot do.
    EXPECT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    // RGB32 pixels read back with alpha 0xff, as qRgb() makes them, so they can be compared with
    // `background` directly.
    return {QImage(file).convertToFormat(QImage::Format_RGB32),
            QString::fromUtf8(gallery.readAllStandardOutput())};
}

// Walks a's dimensions, so b must be at least as large. Any difference in a channel counts,
// however small, which is why callers compare against a threshold.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

bool isGreen(QRgb pixel)
{
    // The margin of 40 rules out greys: the background has 236 in each channel, and 236 > 276
    // fails.
    return qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 40;
}

const QRgb background = qRgb(0xec, 0xec, 0xec);

} // namespace

TEST(CardPromotionScreenshots, TheHoveredCardIsLiftedAboveTheGridAndOnlyWithAHost)
{
    const GalleryRun rest = shoot(QStringLiteral("card-promotion-rest"), {});
    const GalleryRun hovered =
        shoot(QStringLiteral("card-promotion-hover"), {QStringLiteral("--hover"), QStringLiteral("330,140")});
    const GalleryRun hostless = shoot(QStringLiteral("card-promotion-no-host"),
                                      {QStringLiteral("--hover"), QStringLiteral("330,140")},
                                      {QStringLiteral("VISTREL_DISCOVER_PERF_MODE=noCardPromotionHost")});
    ASSERT_EQ(rest.shot.size(), QSize(900, 600));
    // The second card (green, 242..442 × 70..200) grows past its frame and casts a shadow below it.
    EXPECT_GT(differingPixels(rest.shot, hovered.shot), 5000);
    // Four pixels left of the card's edge at 242 and halfway down it: background at rest, covered
    // once the copy has grown.
    EXPECT_EQ(rest.shot.pixel(238, 135), background);
    EXPECT_TRUE(isGreen(hovered.shot.pixel(238, 135))) << "the lifted copy is wider than the card";
    // Eight pixels below the card's bottom edge at 200. The background's grey is 236, so the
    // shadow must bring it under 228.
    EXPECT_LT(qGray(hovered.shot.pixel(340, 208)), qGray(background) - 8) << "its shadow";
    EXPECT_LT(differingPixels(rest.shot, hostless.shot), 50) << "without a host nothing is promoted";
}

TEST(CardPromotionScreenshots, ACardHalfPastTheClipEdgeIsDrawnWholeByItsCopy)
{
    // The unified host, and the binding-driven one over the same grid.
    for (const auto& [variant, name] : {std::pair{"rest", "card-promotion-clipped"},
                                        std::pair{"bindingHost", "card-promotion-binding-clipped"}}) {
        // Names the variant in a failure, since both passes share the same assertions.
        SCOPED_TRACE(variant);
        const GalleryRun clipped =
            shoot(QLatin1String(name),
                  {QStringLiteral("--variant"), QLatin1String(variant), QStringLiteral("--scroll"),
                   QStringLiteral("75"), QStringLiteral("--hover"), QStringLiteral("330,100")});
        // Above the grid's top edge (y 60): the first card's cut-off part is not drawn, the promoted second
        // is.
        EXPECT_EQ(clipped.shot.pixel(120, 50), background);
        // A scroll of 75 moves the card from 70..200 to -5..125. Rows 50 and 8 are then inside the
        // card but above the clip edge at 60, so only an unclipped copy can paint them, while the
        // pointer at y 100 is on the visible part.
        EXPECT_TRUE(isGreen(clipped.shot.pixel(340, 50)));
        EXPECT_TRUE(isGreen(clipped.shot.pixel(340, 8)));
    }
}

TEST(CardPromotionScreenshots, TheMarkedBarKeepsTheCardsUnderItFromPromoting)
{
    const QStringList diagnostics{QStringLiteral("VISTREL_CARD_PROMOTION_DIAGNOSTICS=1")};
    const GalleryRun underBar = shoot(QStringLiteral("card-promotion-under-bar"),
                                      {QStringLiteral("--hover"), QStringLiteral("330,515")}, diagnostics);
    EXPECT_FALSE(underBar.output.contains(QStringLiteral("reason=trackedActive")))
        << underBar.output.toStdString();
    // The counterpart with the pointer off the bar: it shows that this setting does report a
    // promotion, so the missing line above is not just silent diagnostics.
    const GalleryRun besideBar = shoot(QStringLiteral("card-promotion-beside-bar"),
                                       {QStringLiteral("--hover"), QStringLiteral("100,525")}, diagnostics);
    EXPECT_TRUE(besideBar.output.contains(QStringLiteral("active=card-13")))
        << besideBar.output.toStdString();
}

TEST(CardPromotionScreenshots, DiagnosticsWriteThePublishAndASummaryASecondLater)
{
    // The last argument asks for the two extra grabs, which keep the gallery running about 1.4 s
    // past the first, long enough for a summary that comes after one second.
    const GalleryRun run = shoot(QStringLiteral("card-promotion-diagnostics"),
                                 {QStringLiteral("--hover"), QStringLiteral("330,140")},
                                 {QStringLiteral("VISTREL_CARD_PROMOTION_DIAGNOSTICS=1")}, true);
    // Matched as one contiguous string, so the order and values of the fields are part of the
    // check. The closing space keeps card-2 from matching card-20.
    const qsizetype publish = run.output.indexOf(QStringLiteral(
        "[CardPromotionDiagnostics] CardPromotionUnified<QString> publish reason=trackedActive "
        "published=true trackingChanged=false renderChanged=true activeChanged=true active=card-2 "));
    EXPECT_GE(publish, 0) << run.output.toStdString();
    const qsizetype summary =
        run.output.indexOf(QStringLiteral("[CardPromotionDiagnostics] summary: hostPasses="));
    EXPECT_GE(summary, 0) << run.output.toStdString();
}
