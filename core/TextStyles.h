#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The desktop's text styles as pixel sizes, for views that name a style rather than a size. The headline
// is the only semibold one; caption 2 is the caption's size at medium weight, the only style whose weight
// alone sets it apart.
class TextStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int largeTitle READ largeTitleSize CONSTANT)
    Q_PROPERTY(int title READ titleSize CONSTANT)
    Q_PROPERTY(int title2 READ title2Size CONSTANT)
    Q_PROPERTY(int title3 READ title3Size CONSTANT)
    Q_PROPERTY(int headline READ headlineSize CONSTANT)
    Q_PROPERTY(int body READ bodySize CONSTANT)
    Q_PROPERTY(int callout READ calloutSize CONSTANT)
    Q_PROPERTY(int subheadline READ subheadlineSize CONSTANT)
    Q_PROPERTY(int footnote READ footnoteSize CONSTANT)
    Q_PROPERTY(int caption READ captionSize CONSTANT)
    Q_PROPERTY(int caption2 READ caption2Size CONSTANT)
    Q_PROPERTY(int caption2Weight READ caption2FontWeight CONSTANT)

public:
    using QObject::QObject;

    static constexpr int largeTitle = 26;
    static constexpr int title = 22;
    static constexpr int title2 = 17;
    static constexpr int title3 = 15;
    static constexpr int headline = 13;
    static constexpr int body = 13;
    static constexpr int callout = 12;
    static constexpr int subheadline = 11;
    static constexpr int footnote = 10;
    static constexpr int caption = 10;
    static constexpr int caption2 = 10;
    static constexpr int caption2Weight = QFont::Medium;

    int largeTitleSize() const { return largeTitle; }
    int titleSize() const { return title; }
    int title2Size() const { return title2; }
    int title3Size() const { return title3; }
    int headlineSize() const { return headline; }
    int bodySize() const { return body; }
    int calloutSize() const { return callout; }
    int subheadlineSize() const { return subheadline; }
    int footnoteSize() const { return footnote; }
    int captionSize() const { return caption; }
    int caption2Size() const { return caption2; }
    int caption2FontWeight() const { return caption2Weight; }
};
