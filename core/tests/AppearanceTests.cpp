#include "Appearance.h"
#include "ApplicationPalette.h"
#include "DynamicColor.h"
#include "EventWait.h"
#include "Palette.h"
#include "PrivateBus.h"
#include "SystemColors.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");

struct Accent {
    double red = 0;
    double green = 0;
    double blue = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Accent& accent)
{
    argument.beginStructure();
    argument << accent.red << accent.green << accent.blue;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Accent& accent)
{
    argument.beginStructure();
    argument >> accent.red >> accent.green >> accent.blue;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Accent)

namespace {

// The settings portal as far as the appearance reads it. Older portals wrap each value in one more variant.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap values;
    bool nested = false;

public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const QVariant value = group == appearanceGroup ? values.value(key) : QVariant();
        return nested ? QDBusVariant(QVariant::fromValue(QDBusVariant(value))) : QDBusVariant(value);
    }
};

class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qDBusRegisterMetaType<Accent>();
        ASSERT_TRUE(bus_.isRunning());
        service_ = bus_.connect(QStringLiteral("portal"));
        ASSERT_TRUE(service_.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        service_.registerObject(portalPath, &portal_, QDBusConnection::ExportAllSlots);
    }

    std::unique_ptr<Appearance> appearance()
    {
        return std::make_unique<Appearance>(bus_.connect(QStringLiteral("client%1").arg(clients_++)));
    }
    void change(const QString& key, const QVariant& value)
    {
        PrivateBus::emitSignal(service_, portalPath, settings, QStringLiteral("SettingChanged"),
                               {appearanceGroup, key, QVariant::fromValue(QDBusVariant(value))});
    }

    PrivateBus bus_;
    QDBusConnection service_{QString()};
    FakePortal portal_;
    int clients_ = 0;
};

} // namespace

TEST_F(AppearanceTest, ReadsTheSchemeOfNewAndOlderPortals)
{
    portal_.values = {{QStringLiteral("color-scheme"), 1u}, {QStringLiteral("contrast"), 0u}};
    for (const bool nested : {false, true}) {
        portal_.nested = nested;
        const auto read = appearance();
        ASSERT_TRUE(processEventsUntil([&] { return read->isDark(); })) << nested;
        EXPECT_EQ(read->name(), Appearance::Name::darkAqua);
    }
}

TEST_F(AppearanceTest, AppearanceAndPaletteFollowTheSchemeAndContrast)
{
    portal_.values = {{QStringLiteral("color-scheme"), 2u}};
    const auto followed = appearance();
    Palette palette(*followed);
    QSignalSpy themeChanges(followed.get(), &Appearance::changed);
    QSignalSpy labelChanges(&palette, &Palette::labelChanged);
    EXPECT_FALSE(palette.isDark());
    const QColor lightLabel = palette.label();

    change(QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(processEventsUntil([&] { return palette.isDark(); }));
    EXPECT_EQ(labelChanges.count(), 1);
    EXPECT_NE(palette.label(), lightLabel);
    EXPECT_EQ(palette.colors(), PaletteColors::forAppearance(Appearance::Name::darkAqua));
    EXPECT_TRUE(palette.isDarkAqua());

    change(QStringLiteral("contrast"), 1u);
    ASSERT_TRUE(processEventsUntil([&] { return followed->isHighContrast(); }));
    EXPECT_EQ(followed->name(), Appearance::Name::highContrastDarkAqua);
    EXPECT_FALSE(palette.isDarkAqua());

    // Another group's change is not the appearance's.
    const int before = int(themeChanges.count());
    PrivateBus::emitSignal(
        service_, portalPath, settings, QStringLiteral("SettingChanged"),
        {QStringLiteral("org.other"), QStringLiteral("color-scheme"), QVariant::fromValue(QDBusVariant(0u))});
    change(QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(processEventsUntil([&] { return !palette.isDark(); }));
    EXPECT_EQ(themeChanges.count(), before + 1);
}

TEST_F(AppearanceTest, TakesTheDesktopsAccentWhereOffered)
{
    portal_.values = {{QStringLiteral("accent-color"), QVariant::fromValue(Accent{1.0, 0.5, 0.0})}};
    const auto read = appearance();
    ASSERT_TRUE(processEventsUntil([&] { return read->accentColor().has_value(); }));
    EXPECT_EQ(*read->accentColor(), QColor::fromRgbF(1.0, 0.5, 0.0));
    Palette palette(*read);
    EXPECT_EQ(palette.controlAccent(), QColor::fromRgbF(1.0, 0.5, 0.0));
    // No accent: a value outside 0...1.
    change(QStringLiteral("accent-color"), QVariant::fromValue(Accent{-1, -1, -1}));
    ASSERT_TRUE(processEventsUntil([&] { return !read->accentColor(); }));
}

TEST_F(AppearanceTest, DynamicColoursFollowTheAppearanceAndFixedOnesStay)
{
    portal_.values = {{QStringLiteral("color-scheme"), 2u}};
    const auto followed = appearance();
    const auto light = SystemColors::forAppearance(Appearance::Name::aqua);
    const auto dark = SystemColors::forAppearance(Appearance::Name::darkAqua);
    DynamicColor label(&SystemColors::label, true, *followed);
    DynamicColor accent(&SystemColors::controlAccent, true, *followed);
    DynamicColor madeLight(&SystemColors::label, false, *followed);
    DynamicColor fixed(QColor(Qt::green), true, *followed);
    QSignalSpy labelChanges(&label, &DynamicColor::colorChanged);
    QSignalSpy stayed(&madeLight, &DynamicColor::colorChanged);
    EXPECT_EQ(label.color(), light.label);
    EXPECT_EQ(madeLight.color(), light.label);

    change(QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(processEventsUntil([&] { return followed->isDark(); }));
    EXPECT_EQ(label.color(), dark.label);
    EXPECT_EQ(accent.color(), dark.controlAccent);
    EXPECT_EQ(labelChanges.count(), 1);
    EXPECT_EQ(madeLight.color(), light.label);
    EXPECT_EQ(stayed.count(), 0);
    EXPECT_EQ(fixed.color(), QColor(Qt::green));

    // The desktop's accent reaches the dynamic accent; the label is unchanged and signals nothing.
    change(QStringLiteral("accent-color"), QVariant::fromValue(Accent{1.0, 0.5, 0.0}));
    ASSERT_TRUE(processEventsUntil([&] { return accent.color() == QColor::fromRgbF(1.0, 0.5, 0.0); }));
    EXPECT_EQ(labelChanges.count(), 1);
}

TEST(Appearance, WithoutAPortalTheAppearanceIsLight)
{
    const Appearance appearance(QDBusConnection(QStringLiteral("no-bus")));
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance.name(), Appearance::Name::aqua);
    EXPECT_FALSE(Appearance::isDarkScheme(QVariant(2u)));
    EXPECT_TRUE(
        Appearance::isDarkScheme(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))));
}

TEST(ApplicationPalette, TheStylesPaletteWhileLightADarkOneWhileDarkAndTheStylesAgainWhenGone)
{
    Appearance appearance(QDBusConnection(QStringLiteral("no-bus")));
    const QPalette original = QGuiApplication::palette();
    const SystemColors dark = SystemColors::forAppearance(Appearance::Name::darkAqua);
    {
        const ApplicationPalette palette(appearance);
        EXPECT_EQ(QGuiApplication::palette(), original);
        appearance.forceDark(true);
        const QPalette shown = QGuiApplication::palette();
        EXPECT_EQ(shown.color(QPalette::Window), QColor(0x1e, 0x1e, 0x1e));
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            EXPECT_EQ(shown.color(QPalette::Active, role), dark.label) << role;
            EXPECT_EQ(shown.color(QPalette::Disabled, role), dark.tertiaryLabel) << role;
        }
        EXPECT_EQ(shown.color(QPalette::PlaceholderText), dark.secondaryLabel);
        appearance.forceDark(false);
        EXPECT_EQ(QGuiApplication::palette(), original);
        appearance.forceDark(true);
    }
    EXPECT_EQ(QGuiApplication::palette(), original);
}

#include "AppearanceTests.moc"
