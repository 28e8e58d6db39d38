#include "SymbolImage.h"

#include "AppLogger.h"

#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

class WarningCapture {
public:
    WarningCapture()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const QMutexLocker lock(&m_mutex);
            m_lines.append(entry.line);
        });
    }
    ~WarningCapture() { AppLogger::setSink({}); }

    int count(const QString& text) const
    {
        const QMutexLocker lock(&m_mutex);
        int found = 0;
        for (const QString& line : m_lines)
            found += line.contains(text) ? 1 : 0;
        return found;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// The share of well covered pixels that carry the tint (rounding of premultiplied values aside).
double tintedShare(const QImage& image, const QColor& tint)
{
    int covered = 0;
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 64)
                continue;
            ++covered;
            tinted += std::abs(pixel.red() - tint.red()) <= 3 &&
                              std::abs(pixel.green() - tint.green()) <= 3 &&
                              std::abs(pixel.blue() - tint.blue()) <= 3
                          ? 1
                          : 0;
        }
    }
    return covered == 0 ? 0 : double(tinted) / covered;
}

} // namespace

// Every name the views use must come out of the theme the build installs, in the colour asked for.
TEST(SymbolImageTest, EveryKnownNameRendersTintedFromTheInstalledTheme)
{
    const QColor tint(200, 30, 60);
    for (const QString& name : SymbolImage::knownSymbolNames()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = SymbolImage::render(name, QSize(32, 32), tint);
        EXPECT_FALSE(image.isNull()) << "theme icon " << SymbolImage::themeIconName(name).toStdString();
        if (image.isNull())
            continue;
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_GT(tintedShare(image, tint), 0.99);
    }
}

TEST(SymbolImageTest, MapsNamesToFreedesktopIcons)
{
    EXPECT_EQ(SymbolImage::themeIconName("chevron.left"), "go-previous-symbolic");
    EXPECT_EQ(SymbolImage::themeIconName("play.fill"), "media-playback-start-symbolic");
    // The demo notices' symbols.
    EXPECT_EQ(SymbolImage::themeIconName("arrow.down.circle"), "folder-download-symbolic");
    EXPECT_EQ(SymbolImage::themeIconName("sparkles"), "starred-symbolic");
    EXPECT_TRUE(SymbolImage::themeIconName("no.such.symbol").isEmpty());
    EXPECT_TRUE(SymbolImage::render("chevron.left", QSize(0, 16), Qt::black).isNull());
}

TEST(SymbolImageTest, AnUnknownNameDrawsNothingAndIsReportedOnce)
{
    WarningCapture capture;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Vistrel.UI\nItem { SymbolImage { name: \"made.up\" }"
        " SymbolImage { name: \"made.up\" } SymbolImage { name: \"chevron.left\"; pointSize: 20 } }",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    const auto symbols = root->findChildren<SymbolImage*>();
    ASSERT_EQ(symbols.size(), 3);
    EXPECT_FALSE(symbols[0]->isKnown());
    EXPECT_TRUE(symbols[2]->isKnown());
    EXPECT_EQ(symbols[2]->implicitWidth(), 20);
    EXPECT_EQ(capture.count("Unknown symbol name \"made.up\""), 1);
}

namespace {

// A point of a 16-point symbol, and whether the symbol covers it.
struct Coverage {
    double x, y;
    bool covered;
};

// Renders the symbol at 32 pixels in black and looks at each point.
void expectCoverage(const QString& symbolName, const QList<Coverage>& points)
{
    const QImage image = SymbolImage::render(symbolName, QSize(32, 32), Qt::black);
    ASSERT_FALSE(image.isNull());
    for (const Coverage& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        const int alpha = image.pixelColor(int(point.x * 2), int(point.y * 2)).alpha();
        if (point.covered)
            EXPECT_GT(alpha, 160);
        else
            EXPECT_LT(alpha, 40);
    }
}

} // namespace

// The help symbol is a question mark in a ring: the ring's diagonals are drawn and the space between the
// ring and the mark is empty (a filled diamond or disc covers it).
TEST(SymbolImageTest, TheHelpSymbolIsAQuestionMarkInARing)
{
    const double ring = 6.75 / std::sqrt(2.0);
    expectCoverage("questionmark.circle", {
                                              {8 - ring, 8 - ring, true},
                                              {8 + ring, 8 - ring, true},
                                              {8 - ring, 8 + ring, true},
                                              {8 + ring, 8 + ring, true},
                                              {3.6, 8, false},
                                              {12.4, 8, false},
                                              {4.5, 11.5, false},
                                              {0.2, 0.2, false},
                                              {8, 11.9, true},
                                          });
}

// The vote arrow is a filled triangle pointing up: its middle and the corners of its base are covered,
// the space beside its apex and below its base is empty (a caret covers neither its middle nor its base).
TEST(SymbolImageTest, TheVoteArrowIsAFilledTriangleThatPointsUp)
{
    expectCoverage("arrowtriangle.up.fill", {
                                                {8, 10, true},
                                                {8, 4.5, true},
                                                {3, 12.5, true},
                                                {13, 12.5, true},
                                                {3, 5, false},
                                                {13, 5, false},
                                                {8, 15, false},
                                                {8, 1, false},
                                            });
}

// The add symbol is a filled disc with the plus cut out of it: the disc around the plus is covered, the
// plus and the corners outside the disc are empty (a bare plus covers the middle and nothing around it).
TEST(SymbolImageTest, TheAddSymbolIsAPlusCutOutOfAFilledDisc)
{
    expectCoverage("plus.circle.fill", {
                                           {5, 11, true},
                                           {11, 5, true},
                                           {8, 2, true},
                                           {8, 8, false},
                                           {8, 5.5, false},
                                           {10.5, 8, false},
                                           {1.2, 1.2, false},
                                       });
}

namespace {

// The area the symbol covers, in pixels (alpha summed).
double coveredArea(const QImage& image)
{
    double area = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            area += image.pixelColor(x, y).alphaF();
    }
    return area;
}

const QList<SymbolImage::Weight> lightestToHeaviest{
    SymbolImage::UltraLight, SymbolImage::Thin,     SymbolImage::Light, SymbolImage::Regular,
    SymbolImage::Medium,     SymbolImage::Semibold, SymbolImage::Bold,
};

} // namespace

// Each step up the weights covers more of the symbol's square, in a stroke, an outline and a filled shape,
// at one and two pixels a point.
TEST(SymbolImageTest, EachHeavierWeightCoversMore)
{
    for (const QString name : {"chevron.right", "questionmark.circle", "plus.circle.fill"}) {
        for (const int pixels : {14, 28, 48}) {
            double lighter = 0;
            for (const SymbolImage::Weight weight : lightestToHeaviest) {
                SCOPED_TRACE(testing::Message()
                             << name.toStdString() << " at " << pixels << " px, weight " << weight);
                const QImage image = SymbolImage::render(name, QSize(pixels, pixels), Qt::black, weight);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.size(), QSize(pixels, pixels));
                const double area = coveredArea(image);
                EXPECT_GT(area, lighter);
                EXPECT_GT(tintedShare(image, Qt::black), 0.99);
                lighter = area;
            }
        }
    }
    // Bold is visibly heavier than regular, ultra-light visibly lighter.
    const QSize size(28, 28);
    const double regular = coveredArea(SymbolImage::render("chevron.right", size, Qt::black));
    EXPECT_GT(coveredArea(SymbolImage::render("chevron.right", size, Qt::black, SymbolImage::Bold)),
              regular * 1.25);
    EXPECT_LT(coveredArea(SymbolImage::render("chevron.right", size, Qt::black, SymbolImage::UltraLight)),
              regular * 0.8);
}

// Regular is the theme's icon exactly as it comes, only tinted.
TEST(SymbolImageTest, RegularIsTheThemesIconTinted)
{
    const QColor tint(40, 120, 220);
    for (const QString name : {"chevron.right", "heart.fill", "questionmark.circle"}) {
        SCOPED_TRACE(name.toStdString());
        const QImage drawn = SymbolImage::render(name, QSize(28, 28), tint, SymbolImage::Regular);
        ASSERT_FALSE(drawn.isNull());
        QImage icon = QIcon::fromTheme(SymbolImage::themeIconName(name))
                          .pixmap(QSize(28, 28))
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&icon);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(icon.rect(), tint);
        painter.end();
        EXPECT_EQ(drawn, icon);
        EXPECT_EQ(SymbolImage::render(name, QSize(28, 28), tint), drawn);
    }
}

// A weighted symbol is drawn inside its item, in the weight QML gives it.
TEST(SymbolImageTest, AWeightedSymbolStaysInsideItsItem)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Vistrel.UI\nSymbolImage { name: \"plus.circle.fill\"; width: 24;"
        " height: 20; pointSize: 20; weight: SymbolImage.Bold }",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* symbol = qobject_cast<SymbolImage*>(root.get());
    ASSERT_TRUE(symbol);
    ASSERT_EQ(symbol->weight(), SymbolImage::Bold);

    const auto draw = [symbol] {
        QImage canvas(64, 60, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.translate(20, 20);
        symbol->paint(&painter);
        return canvas;
    };
    const QImage bold = draw();
    const QRect item(20, 20, 24, 20);
    for (int y = 0; y < bold.height(); ++y) {
        for (int x = 0; x < bold.width(); ++x) {
            if (!item.contains(x, y)) {
                ASSERT_EQ(bold.pixelColor(x, y).alpha(), 0) << x << "," << y;
            }
        }
    }
    symbol->setWeight(SymbolImage::Regular);
    EXPECT_GT(coveredArea(bold), coveredArea(draw()));
}
