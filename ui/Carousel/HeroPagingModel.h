#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Where the hero's paging layers draw their at most three items for a normalized scroll offset: the current
// item and, between two items, the neighbour in the direction of the scroll. The page layer slides its pages
// a short way and fades the settled one; the overlay layer keeps its overlays in place and cross-fades them.
class HeroPagingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count MEMBER count_ NOTIFY inputsChanged)
    Q_PROPERTY(int currentIndex MEMBER currentIndex_ NOTIFY inputsChanged)
    Q_PROPERTY(int settledIndex MEMBER settledIndex_ NOTIFY inputsChanged)
    Q_PROPERTY(double scrollOffset MEMBER scrollOffset_ NOTIFY inputsChanged)
    Q_PROPERTY(double progressStride MEMBER progressStride_ NOTIFY inputsChanged)
    Q_PROPERTY(double slideDistance MEMBER slideDistance_ NOTIFY inputsChanged)
    Q_PROPERTY(double horizontalBleed MEMBER horizontalBleed_ NOTIFY inputsChanged)
    // One map per built slot, back to front: {slot ("next", "previous", "current"), index, x, pageOpacity,
    // pageZ, overlayOpacity, overlayZ}.
    Q_PROPERTY(QVariantList entries READ entryMaps NOTIFY inputsChanged)

public:
    enum class Slot { next, previous, current };
    struct Entry {
        Slot slot;
        int index;
        double x;
        double pageOpacity;
        int pageZ;
        double overlayOpacity;
        int overlayZ;
    };
    struct Inputs {
        int count = 0;
        int currentIndex = 0;
        int settledIndex = 0;
        double scrollOffset = 0;
        double progressStride = 180;
        double slideDistance = 240;
        double horizontalBleed = 480;
    };

    explicit HeroPagingModel(QObject* parent = nullptr);

    static QList<Entry> entries(const Inputs& inputs);
    QVariantList entryMaps() const;

    // The edge vignette's leading shade for a width and a leading inset: its width and where its solid
    // part ends (a gradient location).
    Q_INVOKABLE static double vignetteLeadingWidth(double width, double leadingInset);
    Q_INVOKABLE static double vignetteLeadingSolidStop(double width, double leadingInset);

signals:
    void inputsChanged();

private:
    int count_ = 0;
    int currentIndex_ = 0;
    int settledIndex_ = 0;
    double scrollOffset_ = 0;
    double progressStride_ = 180;
    double slideDistance_ = 240;
    double horizontalBleed_ = 480;
};
