#include "SymbolImage.h"

#include "AppLogger.h"

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const QHash<QString, QString>& symbolTable()
{
    static const QHash<QString, QString> table{
        {"30.arrow.trianglehead.clockwise", "view-refresh-symbolic"},
        {"60.arrow.trianglehead.clockwise", "view-refresh-symbolic"},
        {"a.square", "format-text-plaintext-symbolic"},
        {"applelogo", "computer-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"arrow.counterclockwise", "edit-undo-symbolic"},
        {"arrow.down.circle", "folder-download-symbolic"},
        {"arrow.down.circle.fill", "folder-download-symbolic"},
        {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
        {"arrow.trianglehead.clockwise", "view-refresh-symbolic"},
        {"arrow.up.arrow.down", "view-sort-ascending-symbolic"},
        {"arrow.up.circle.fill", "go-up-symbolic"},
        {"arrowshape.down.fill", "go-down-symbolic"},
        {"arrowtriangle.up.fill", "vistrel-arrowtriangle-up-fill-symbolic"},
        {"backward.fill", "media-skip-backward-symbolic"},
        {"bubble.left.and.bubble.right", "mail-message-new-symbolic"},
        {"camera.fill", "camera-photo-symbolic"},
        {"car", "emoji-travel-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.shield.fill", "channel-secure-symbolic"},
        {"chevron.backward", "go-previous-symbolic"},
        {"chevron.down", "go-down-symbolic"},
        {"chevron.forward", "go-next-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"chevron.up", "go-up-symbolic"},
        {"chevron.up.chevron.down", "pan-down-symbolic"},
        {"clock", "document-open-recent-symbolic"},
        {"cpu.fill", "applications-system-symbolic"},
        {"display", "video-display-symbolic"},
        {"display.2", "video-joined-displays-symbolic"},
        {"doc", "x-office-document"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"drop", "weather-showers-symbolic"},
        {"drop.fill", "weather-showers-symbolic"},
        {"ellipsis", "view-more-horizontal-symbolic"},
        {"ellipsis.circle", "view-more-horizontal-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"eye", "view-reveal-symbolic"},
        {"eye.slash", "view-conceal-symbolic"},
        {"film", "video-x-generic-symbolic"},
        {"folder", "folder-symbolic"},
        {"forward.fill", "media-skip-forward-symbolic"},
        {"gamecontroller", "input-gaming-symbolic"},
        {"gamecontroller.fill", "input-gaming-symbolic"},
        {"gauge", "power-profile-balanced-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"globe", "web-browser-symbolic"},
        {"gyroscope", "applications-science-symbolic"},
        {"heart", "emblem-favorite-symbolic"},
        {"heart.fill", "emblem-favorite-symbolic"},
        {"info.circle", "help-about-symbolic"},
        {"laptopcomputer", "computer-symbolic"},
        {"leaf.fill", "emoji-nature-symbolic"},
        {"line.3.horizontal.decrease.circle", "view-list-symbolic"},
        {"link", "insert-link-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"megaphone", "preferences-system-notifications-symbolic"},
        {"minus.circle.fill", "list-remove-symbolic"},
        {"mountain.2", "image-x-generic-symbolic"},
        {"music.mic", "audio-input-microphone-symbolic"},
        {"music.note.list", "view-list-bullet-symbolic"},
        {"pages.sections", "view-paged-symbolic"},
        {"paperclip", "mail-attachment-symbolic"},
        {"pause.fill", "media-playback-pause-symbolic"},
        {"pawprint", "vistrel-pawprint-symbolic"},
        {"person.circle", "avatar-default-symbolic"},
        {"person.crop.circle", "avatar-default-symbolic"},
        {"photo", "image-x-generic-symbolic"},
        {"photo.badge.plus", "insert-image-symbolic"},
        {"photo.on.rectangle", "image-x-generic-symbolic"},
        {"photo.stack", "image-x-generic-symbolic"},
        {"play.fill", "media-playback-start-symbolic"},
        {"play.rectangle.on.rectangle", "view-dual-symbolic"},
        {"plus", "list-add-symbolic"},
        {"plus.circle.fill", "vistrel-plus-circle-fill-symbolic"},
        {"plus.rectangle", "list-add-symbolic"},
        {"questionmark.circle", "vistrel-questionmark-circle-symbolic"},
        {"rectangle.fill", "checkbox-symbolic"},
        {"rectangle.portrait.fill", "video-single-display-symbolic"},
        {"rectangle.split.1x2", "view-dual-symbolic"},
        {"rectangle.stack", "view-paged-symbolic"},
        {"rectangle.stack.badge.play", "media-playlist-consecutive-symbolic"},
        {"repeat", "media-playlist-repeat-symbolic"},
        {"repeat.1.circle", "media-playlist-repeat-song-symbolic"},
        {"scissors", "edit-cut-symbolic"},
        {"scribble.variable", "applications-graphics-symbolic"},
        {"scroll", "accessories-dictionary-symbolic"},
        {"shield.fill", "channel-secure-symbolic"},
        {"shuffle", "media-playlist-shuffle-symbolic"},
        {"sidebar.leading", "sidebar-show-symbolic"},
        {"slider.horizontal.3", "preferences-system-symbolic"},
        {"sparkles", "starred-symbolic"},
        {"speaker.slash.fill", "audio-volume-muted-symbolic"},
        {"speaker.wave.2", "audio-volume-high-symbolic"},
        {"speaker.wave.2.fill", "audio-volume-high-symbolic"},
        {"speedometer", "power-profile-performance-symbolic"},
        {"square.and.arrow.up", "send-to-symbolic"},
        {"square.and.pencil", "document-edit-symbolic"},
        {"square.grid.2x2", "view-grid-symbolic"},
        {"square.stack.3d.up", "view-paged-symbolic"},
        {"star", "non-starred-symbolic"},
        {"star.fill", "starred-symbolic"},
        {"stop.fill", "media-playback-stop-symbolic"},
        {"suit.diamond.fill", "vistrel-diamond-symbolic"},
        {"text.bubble", "mail-message-new-symbolic"},
        {"timer", "preferences-system-time-symbolic"},
        {"tray", "folder-mail"},
        {"trash", "user-trash-symbolic"},
        {"video", "camera-video-symbolic"},
        {"video.badge.plus", "list-add-symbolic"},
        {"video.fill", "camera-video-symbolic"},
        {"viewfinder", "camera-photo-symbolic"},
        {"wand.and.stars", "applications-graphics-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"xmark.circle", "window-close-symbolic"},
        {"xmark.circle.fill", "window-close-symbolic"},
    };
    return table;
}

// Without a desktop session (offscreen, a bare X server) Qt names no icon theme and searches no system
// folder: the freedesktop theme the build installs stands in. The symbols no theme has are our own
// ("vistrel-…"), found by file name in the module's resources.
void useInstalledThemeWhenNoneIsSet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList fallbacks = QIcon::fallbackSearchPaths();
        fallbacks.append(QStringLiteral(":/qt/qml/Vistrel/UI/symbols"));
        QIcon::setFallbackSearchPaths(fallbacks);
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory)) {
            if (!paths.contains(folder))
                paths.append(folder);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
    });
}

// Each weight step away from regular moves every edge of the icon by this share of its side: three steps
// (bold, ultra-light) make a stroke of an eighth of the side about half as thick again, or about half.
constexpr double edgeShiftPerWeightStep = 0.01;

// Grows the alpha mask by `radius` pixels (a fraction allowed): each pixel takes the largest of its
// neighbours' alphas, a neighbour at distance d counting in full up to `radius` and fading to nothing
// one pixel further out, so the edge moves smoothly with the radius.
QVector<uchar> dilated(const QVector<uchar>& alpha, int width, int height, double radius)
{
    const int reach = int(std::ceil(radius + 1));
    struct Tap {
        int dx, dy;
        double share;
    };
    QVector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double share = std::clamp(radius + 1 - std::hypot(dx, dy), 0.0, 1.0);
            if ((dx != 0 || dy != 0) && share > 0)
                taps.append({dx, dy, share});
        }
    }
    QVector<uchar> grown = alpha;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value = alpha[y * width + x];
            for (const Tap& tap : taps) {
                const int nx = x + tap.dx;
                const int ny = y + tap.dy;
                if (nx >= 0 && nx < width && ny >= 0 && ny < height)
                    value = std::max(value, alpha[ny * width + nx] * tap.share);
            }
            grown[y * width + x] = uchar(std::lround(value));
        }
    }
    return grown;
}

// Moves the edges of the image's alpha out (positive) or in (negative) by `shift` pixels; colours are
// replaced by the tint afterwards, so only alpha is kept.
void shiftEdges(QImage& image, double shift)
{
    const int width = image.width();
    const int height = image.height();
    QVector<uchar> alpha(width * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[y * width + x] = uchar(qAlpha(line[x]));
    }
    // Thinning grows the empty space: the same dilation on the inverted mask.
    const bool thinning = shift < 0;
    if (thinning)
        std::transform(alpha.begin(), alpha.end(), alpha.begin(), [](uchar a) { return uchar(255 - a); });
    alpha = dilated(alpha, width, height, std::abs(shift));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar a = thinning ? uchar(255 - alpha[y * width + x]) : alpha[y * width + x];
            line[x] = qRgba(a, a, a, a);
        }
    }
}

} // namespace

SymbolImage::SymbolImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(m_pointSize, m_pointSize);
}

void SymbolImage::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    warnIfUnknown();
    emit nameChanged();
    update();
}

void SymbolImage::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SymbolImage::setPointSize(qreal pointSize)
{
    const qreal size = std::isfinite(pointSize) && pointSize > 0 ? pointSize : 0;
    if (size == m_pointSize)
        return;
    m_pointSize = size;
    setImplicitSize(size, size);
    emit pointSizeChanged();
    update();
}

void SymbolImage::setWeight(Weight weight)
{
    if (weight == m_weight)
        return;
    m_weight = weight;
    emit weightChanged();
    update();
}

void SymbolImage::paint(QPainter* painter)
{
    const qreal side = std::min(width(), height());
    if (side < 1)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int pixels = int(std::ceil(side * ratio));
    const QImage image = render(m_name, QSize(pixels, pixels), m_color, m_weight);
    if (image.isNull())
        return;
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}

QString SymbolImage::themeIconName(const QString& symbolName)
{
    return symbolTable().value(symbolName);
}

QStringList SymbolImage::knownSymbolNames()
{
    QStringList names = symbolTable().keys();
    names.sort();
    return names;
}

QImage SymbolImage::render(const QString& symbolName, const QSize& size, const QColor& color, Weight weight)
{
    const QString iconName = themeIconName(symbolName);
    if (iconName.isEmpty() || size.isEmpty())
        return {};
    useInstalledThemeWhenNoneIsSet();
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        return {};
    QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    if (weight != Regular) {
        const int side = std::min(image.width(), image.height());
        shiftEdges(image, (int(weight) - int(Regular)) * edgeShiftPerWeightStep * side);
    }
    // Symbolic icons carry their shape in alpha: the colour replaces whatever the theme painted.
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
    return image;
}

void SymbolImage::warnIfUnknown() const
{
    if (m_name.isEmpty() || !themeIconName(m_name).isEmpty())
        return;
    static QMutex mutex;
    static QSet<QString> reported;
    {
        const QMutexLocker lock(&mutex);
        if (reported.contains(m_name))
            return;
        reported.insert(m_name);
    }
    AppLogger::warning(QStringLiteral("Unknown symbol name \"%1\": nothing is drawn").arg(m_name));
}
