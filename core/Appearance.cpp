#include "Appearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");
const QString accentKey = QStringLiteral("accent-color");

} // namespace

Appearance::Appearance(const QDBusConnection& sessionBus, QObject* parent) : QObject(parent), bus_(sessionBus)
{
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    for (const QString& key : {colorSchemeKey, contrastKey, accentKey}) {
        read(key);
    }
}

Appearance& Appearance::shared()
{
    static Appearance* const appearance = new Appearance(QDBusConnection::sessionBus(), qApp);
    return *appearance;
}

Appearance::Name Appearance::name() const
{
    if (highContrast_) {
        return isDark() ? Name::highContrastDarkAqua : Name::highContrastAqua;
    }
    return isDark() ? Name::darkAqua : Name::aqua;
}

void Appearance::forceDark(std::optional<bool> dark)
{
    if (forcedDark_ != dark) {
        forcedDark_ = dark;
        emit changed();
    }
}

bool Appearance::isDarkAqua(Name name)
{
    return name == Name::darkAqua;
}

bool Appearance::isDarkMode()
{
    return isDarkAqua(shared().name());
}

QVariant Appearance::unwrapped(const QVariant& value)
{
    QVariant inner = value;
    while (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    }
    return inner;
}

bool Appearance::isDarkScheme(const QVariant& value)
{
    bool ok = false;
    return unwrapped(value).toUInt(&ok) == 1 && ok;
}

bool Appearance::isHighContrastValue(const QVariant& value)
{
    bool ok = false;
    return unwrapped(value).toUInt(&ok) == 1 && ok;
}

std::optional<QColor> Appearance::accentFromValue(const QVariant& value)
{
    const QVariant inner = unwrapped(value);
    if (inner.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(inner);
    if (argument.currentType() != QDBusArgument::StructureType) {
        return std::nullopt;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    // Portals give components outside 0...1 when they have no accent.
    for (const double component : {red, green, blue}) {
        if (!(component >= 0 && component <= 1)) {
            return std::nullopt;
        }
    }
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

void Appearance::read(const QString& key)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceGroup << key;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                // A change that came while the read was on its way is newer than what the read found.
                if (!reply.isError() && !changedKeys_.contains(key)) {
                    apply(key, reply.value().variant());
                }
            });
}

void Appearance::settingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].toString() != appearanceGroup) {
        return;
    }
    const QString key = arguments[1].toString();
    changedKeys_.insert(key);
    apply(key, arguments[2]);
}

void Appearance::apply(const QString& key, const QVariant& value)
{
    const bool dark = dark_;
    const bool highContrast = highContrast_;
    const std::optional<QColor> accent = accent_;
    if (key == colorSchemeKey) {
        dark_ = isDarkScheme(value);
    } else if (key == contrastKey) {
        highContrast_ = isHighContrastValue(value);
    } else if (key == accentKey) {
        accent_ = accentFromValue(value);
    }
    if (dark != dark_ || highContrast != highContrast_ || accent != accent_) {
        emit changed();
    }
}
