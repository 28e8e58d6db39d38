#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A symbol drawn by name, the way the views name their glyphs ("chevron.left", "heart.fill"). Each
// name maps to an icon of the freedesktop theme, tinted with `color`; a name the table lacks draws
// nothing and is reported once per process.
class SymbolImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(bool known READ isKnown NOTIFY nameChanged)

public:
    explicit SymbolImage(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal pointSize() const { return m_pointSize; }
    void setPointSize(qreal pointSize);
    bool isKnown() const { return !themeIconName(m_name).isEmpty(); }

    void paint(QPainter* painter) override;

    // The theme icon a symbol name stands for, or empty for a name the table lacks.
    static QString themeIconName(const QString& symbolName);
    // Every symbol name the table knows, for the checks that each resolves in the installed theme.
    static QStringList knownSymbolNames();
    // The symbol rendered at `size` device pixels in `color`; a null image for an unknown name or an
    // icon the theme does not have.
    static QImage render(const QString& symbolName, const QSize& size, const QColor& color);

signals:
    void nameChanged();
    void colorChanged();
    void pointSizeChanged();

private:
    void warnIfUnknown() const;

    QString m_name;
    QColor m_color = Qt::black;
    qreal m_pointSize = 16;
};
