#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <optional>

// The desktop's light or dark setting, contrast and accent colour, from the settings portal, followed as
// they change. Without a portal the appearance is light.
class Appearance : public QObject {
    Q_OBJECT

public:
    enum class Name { aqua, darkAqua, highContrastAqua, highContrastDarkAqua };

    explicit Appearance(const QDBusConnection& sessionBus, QObject* parent = nullptr);

    // The appearance of this process, over the session bus.
    static Appearance& shared();

    Name name() const;
    bool isDark() const { return forcedDark_.value_or(dark_); }
    // A developer switch (the gallery's --dark): the scheme stays as given whatever the desktop says.
    void forceDark(std::optional<bool> dark);
    bool isHighContrast() const { return highContrast_; }
    // The accent the desktop offers, if any.
    std::optional<QColor> accentColor() const { return accent_; }

    // Only the dark appearance counts, not the high-contrast one.
    static bool isDarkAqua(Name name);
    // Whether this process's appearance is dark aqua.
    static bool isDarkMode();

    // A portal value with the variants older portals wrap around it removed.
    static QVariant unwrapped(const QVariant& value);
    // "color-scheme": 1 is dark, anything else light.
    static bool isDarkScheme(const QVariant& value);
    // "contrast": 1 is high.
    static bool isHighContrastValue(const QVariant& value);
    // "accent-color": three sRGB components; none when the value is not that.
    static std::optional<QColor> accentFromValue(const QVariant& value);

signals:
    // The appearance changed (the desktop's theme-changed notification).
    void changed();

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& key);
    void apply(const QString& key, const QVariant& value);

    QDBusConnection bus_;
    bool dark_ = false;
    bool highContrast_ = false;
    std::optional<QColor> accent_;
    std::optional<bool> forcedDark_;
    QSet<QString> changedKeys_;
};
