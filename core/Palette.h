#pragma once

#include "Appearance.h"
#include "SystemColors.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The toolkit's appearance-following colours for QML, one property per colour, rebuilt whenever the
// appearance changes.
class Palette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor label READ label NOTIFY labelChanged)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY secondaryLabelChanged)
    Q_PROPERTY(QColor controlAccent READ controlAccent NOTIFY controlAccentChanged)
    Q_PROPERTY(QColor blendedLabel READ blendedLabel NOTIFY blendedLabelChanged)
    Q_PROPERTY(QColor brightAccent READ brightAccent NOTIFY brightAccentChanged)
    Q_PROPERTY(QColor brightRed READ brightRed NOTIFY brightRedChanged)
    Q_PROPERTY(QColor deepAccent READ deepAccent NOTIFY deepAccentChanged)
    Q_PROPERTY(QColor subtleFill READ subtleFill NOTIFY subtleFillChanged)
    Q_PROPERTY(QColor midLabel READ midLabel NOTIFY midLabelChanged)
    Q_PROPERTY(QColor midSecondaryLabel READ midSecondaryLabel NOTIFY midSecondaryLabelChanged)
    Q_PROPERTY(QColor systemBlue READ systemBlue NOTIFY systemBlueChanged)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY tertiaryLabelChanged)
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY systemOrangeChanged)
    Q_PROPERTY(QColor systemGreen READ systemGreen NOTIFY systemGreenChanged)
    Q_PROPERTY(QColor systemRed READ systemRed NOTIFY systemRedChanged)
    Q_PROPERTY(QColor systemPurple READ systemPurple NOTIFY systemPurpleChanged)
    Q_PROPERTY(QColor systemGray READ systemGray NOTIFY systemGrayChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY separatorChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool isDarkAqua READ isDarkAqua NOTIFY isDarkChanged)

public:
    explicit Palette(Appearance& appearance, QObject* parent = nullptr);
    static Palette* create(QQmlEngine*, QJSEngine*);

    QColor label() const { return colors_.label; }
    QColor secondaryLabel() const { return colors_.secondaryLabel; }
    QColor controlAccent() const { return colors_.controlAccent; }
    QColor blendedLabel() const { return colors_.blendedLabel; }
    QColor brightAccent() const { return colors_.brightAccent; }
    QColor brightRed() const { return colors_.brightRed; }
    QColor deepAccent() const { return colors_.deepAccent; }
    QColor subtleFill() const { return colors_.subtleFill; }
    QColor midLabel() const { return colors_.midLabel; }
    QColor midSecondaryLabel() const { return colors_.midSecondaryLabel; }
    QColor systemBlue() const { return colors_.systemBlue; }
    QColor tertiaryLabel() const { return colors_.tertiaryLabel; }
    QColor systemOrange() const { return colors_.systemOrange; }
    QColor systemGreen() const { return colors_.systemGreen; }
    QColor systemRed() const { return colors_.systemRed; }
    QColor systemPurple() const { return colors_.systemPurple; }
    QColor systemGray() const { return colors_.systemGray; }
    QColor separator() const { return colors_.separator; }
    bool isDark() const { return appearance_.isDark(); }
    bool isDarkAqua() const { return Appearance::isDarkAqua(appearance_.name()); }

    const PaletteColors& colors() const { return colors_; }

signals:
    void labelChanged();
    void secondaryLabelChanged();
    void controlAccentChanged();
    void blendedLabelChanged();
    void brightAccentChanged();
    void brightRedChanged();
    void deepAccentChanged();
    void subtleFillChanged();
    void midLabelChanged();
    void midSecondaryLabelChanged();
    void systemBlueChanged();
    void tertiaryLabelChanged();
    void systemOrangeChanged();
    void systemGreenChanged();
    void systemRedChanged();
    void systemPurpleChanged();
    void systemGrayChanged();
    void separatorChanged();
    void isDarkChanged();

private:
    void rebuild();

    Appearance& appearance_;
    PaletteColors colors_;
    bool wasDark_ = false;
};
