#include "SourceDetailsModel.h"

#include "EditorPlayer.h"

#include "SourceAssetInfo.h"
#include "VideoOutputInfo.h"
#include "VistrelEditor.h"

#include <cmath>
#include <limits>

SourceDetailsModel::SourceDetailsModel(QObject* parent) : QObject(parent) {}

QObject* SourceDetailsModel::editor() const
{
    return editor_.data();
}

void SourceDetailsModel::setEditor(QObject* editor)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
    editor_ = qobject_cast<VistrelEditor*>(editor);
    if (editor_) {
        VistrelVideoEncoder* encoder = editor_->videoEncoder();
        connections_ << connect(encoder->sourceAsset(), &SourceAssetInfo::changed, this,
                                &SourceDetailsModel::rowsChanged)
                     << connect(encoder->outputInfo(), &VideoOutputInfo::changed, this,
                                &SourceDetailsModel::rowsChanged)
                     << connect(editor_, &VistrelEditor::hasBeenTrimmedChanged, this,
                                &SourceDetailsModel::rowsChanged)
                     << connect(editor_, &VistrelEditor::currentAssetChanged, this,
                                &SourceDetailsModel::rowsChanged)
                     // An aligned trim's length is its player's, known once that has loaded.
                     << connect(editor_->editorPlayer(), &EditorPlayer::itemChanged, this,
                                &SourceDetailsModel::rowsChanged);
    }
    emit rowsChanged();
}

void SourceDetailsModel::setIncludeAudio(bool includeAudio)
{
    if (includeAudio_ != includeAudio) {
        includeAudio_ = includeAudio;
        emit rowsChanged();
    }
}

QString SourceDetailsModel::sourceBitrateText(double bitrate, qint64 fileSize, double duration)
{
    if (bitrate > 0) {
        return megabitsText(bitrate);
    }
    if (duration > 0) {
        return megabitsText(double(fileSize) * 8 / duration);
    }
    return QStringLiteral("Unknown");
}

QString SourceDetailsModel::megabitsText(double bitsPerSecond)
{
    return QString::asprintf("%.1f Mbps", bitsPerSecond / 1'000'000);
}

QString SourceDetailsModel::frameRateText(double framesPerSecond)
{
    return QString::asprintf("%.1f fps", framesPerSecond);
}

QString SourceDetailsModel::formatDuration(double seconds)
{
    const bool representable =
        std::isfinite(seconds) && std::abs(seconds) < double(std::numeric_limits<qint64>::max());
    const qint64 whole = representable ? qint64(seconds) : 0;
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString SourceDetailsModel::sizeText(qint64 width, qint64 height)
{
    return QString::number(width) + QChar(0x00D7) + QString::number(height);
}

QString SourceDetailsModel::targetAudioText(bool sourceHasAudio, bool includeAudio)
{
    if (!sourceHasAudio) {
        return QStringLiteral("No Audio");
    }
    return includeAudio ? QStringLiteral("Audio") : QStringLiteral("Muted");
}

QList<SourceDetailsModel::Row> SourceDetailsModel::detailRows() const
{
    if (!editor_) {
        return {};
    }
    const SourceAssetInfo& source = *editor_->videoEncoder()->sourceAsset();
    const VideoOutputInfo& output = *editor_->videoEncoder()->outputInfo();
    const std::optional<MediaAsset>& trimmed = editor_->currentTrimmedAsset();
    // Before the first analysis ends the opened movie's length is not known: the description's, zero.
    const double sourceDuration =
        editor_->sourceDuration() > 0 ? editor_->sourceDuration() : source.duration();
    // A trim whose ends needed keyframes is shown as a copy of its own, whose whole length is the trim's.
    double targetDuration = sourceDuration;
    if (editor_->hasBeenTrimmed() && trimmed) {
        targetDuration = trimmed->range ? trimmed->range->duration : editor_->editorPlayer()->duration();
    }
    return {
        {QStringLiteral("viewfinder"), sizeText(source.width(), source.height()),
         sizeText(output.width(), output.height())},
        {QStringLiteral("speedometer"), frameRateText(source.frameRate()), frameRateText(output.frameRate())},
        {QStringLiteral("gauge"), sourceBitrateText(source.bitrate(), source.fileSize(), source.duration()),
         megabitsText(double(output.targetBitrate()))},
        {QStringLiteral("film"),
         source.codecType().isEmpty() ? QStringLiteral("Unknown") : source.codecType(),
         QStringLiteral("HEVC")},
        {QStringLiteral("speaker.wave.2"),
         source.hasAudio() ? QStringLiteral("Audio") : QStringLiteral("No Audio"),
         targetAudioText(source.hasAudio(), includeAudio_)},
        {QStringLiteral("clock"), formatDuration(sourceDuration), formatDuration(targetDuration)},
    };
}

QVariantList SourceDetailsModel::rows() const
{
    QVariantList list;
    for (const Row& row : detailRows()) {
        list << QVariantMap{{QStringLiteral("icon"), row.icon},
                            {QStringLiteral("source"), row.source},
                            {QStringLiteral("target"), row.target}};
    }
    return list;
}
