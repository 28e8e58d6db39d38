#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A symbol drawn by name, the way the views name their glyphs ("chevron.left", "heart.fill"). Each
// name maps to an icon of the freedesktop theme, tinted with `color`; a name the table lacks draws
// nothing and is reported once per process. `weight` thickens (or thins) the icon's strokes the way a
// heavier (or lighter) font weight would; regular draws the theme's icon as it is.
class SymbolImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(Weight weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(bool known READ isKnown NOTIFY nameChanged)

public:
    enum Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold };
    Q_ENUM(Weight)

    explicit SymbolImage(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal pointSize() const { return m_pointSize; }
    void setPointSize(qreal pointSize);
    Weight weight() const { return m_weight; }
    void setWeight(Weight weight);
    bool isKnown() const { return !themeIconName(m_name).isEmpty(); }

    void paint(QPainter* painter) override;

    // The theme icon a symbol name stands for, or empty for a name the table lacks.
    static QString themeIconName(const QString& symbolName);
    // Every symbol name the table knows, for the checks that each resolves in the installed theme.
    static QStringList knownSymbolNames();
    // The symbol rendered at `size` device pixels in `color`; a null image for an unknown name or an
    // icon the theme does not have.
    static QImage render(const QString& symbolName, const QSize& size, const QColor& color,
                         Weight weight = Regular);

signals:
    void nameChanged();
    void colorChanged();
    void pointSizeChanged();
    void weightChanged();

private:
    void warnIfUnknown() const;

    QString m_name;
    QColor m_color = Qt::black;
    qreal m_pointSize = 16;
    Weight m_weight = Regular;
};
