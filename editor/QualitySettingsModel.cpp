#include "QualitySettingsModel.h"

#include "Formatter.h"
#include "StandardOutput.h"
#include "SymbolImage.h"
#include "VistrelEditor.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>

QualitySettingsModel::QualitySettingsModel(QObject* parent) : QObject(parent) {}

QObject* QualitySettingsModel::editor() const
{
    return editor_.data();
}

void QualitySettingsModel::setEditor(QObject* editor)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
    editor_ = qobject_cast<VistrelEditor*>(editor);
    if (editor_) {
        VistrelVideoEncoder* encoder = editor_->videoEncoder();
        connections_ << connect(encoder->parameters(), &EncodingParameters::changed, this,
                                &QualitySettingsModel::changed)
                     << connect(encoder->sourceAsset(), &SourceAssetInfo::changed, this,
                                &QualitySettingsModel::changed)
                     << connect(encoder->outputInfo(), &VideoOutputInfo::changed, this,
                                &QualitySettingsModel::changed)
                     << connect(encoder, &VistrelVideoEncoder::isPassthroughChanged, this,
                                &QualitySettingsModel::changed)
                     << connect(editor_, &VistrelEditor::shouldPublishChanged, this,
                                &QualitySettingsModel::changed)
                     << connect(encoder->outputInfo(), &VideoOutputInfo::changed, this,
                                &QualitySettingsModel::logEstimate);
    }
    emit changed();
}

double QualitySettingsModel::quality() const
{
    return editor_ ? editor_->videoEncoder()->parameters()->compressionPercentage()
                   : maximumQualityPercentage;
}

QString QualitySettingsModel::qualityText() const
{
    return QStringLiteral("%1%").arg(qint64(quality()));
}

bool QualitySettingsModel::showsSizes() const
{
    return editor_ && editor_->videoEncoder()->sourceAsset()->isAnalyzed();
}

QString QualitySettingsModel::currentSizeText() const
{
    return editor_ ? Formatter::fileByteCount().string(editor_->videoEncoder()->sourceAsset()->fileSize())
                   : QString();
}

QString QualitySettingsModel::estimatedSizeText() const
{
    return editor_
               ? Formatter::fileByteCount().string(editor_->videoEncoder()->outputInfo()->estimatedFileSize())
               : QString();
}

bool QualitySettingsModel::isOverLimit() const
{
    if (!editor_) {
        return false;
    }
    const VistrelVideoEncoder& encoder = *editor_->videoEncoder();
    return isOverLimit(
        editor_->shouldPublish(), encoder.outputInfo()->estimatedFileSize(),
        VistrelEditor::fileSizeLimit(encoder.isPassthrough(), encoder.parameters()->compressionPercentage()));
}

bool QualitySettingsModel::isOverLimit(bool shouldPublish, qint64 estimatedFileSize, qint64 limit)
{
    return shouldPublish && estimatedFileSize > limit;
}

double QualitySettingsModel::sliderValue(double percentage)
{
    const double clamped = std::clamp(std::isfinite(percentage) ? percentage : maximumQualityPercentage,
                                      minimumQualityPercentage, maximumQualityPercentage);
    return std::round(clamped / qualityStepPercentage) * qualityStepPercentage;
}

void QualitySettingsModel::setQuality(double percentage)
{
    if (editor_) {
        editor_->videoEncoder()->setQualityPercentage(sliderValue(percentage));
    }
}

QString QualitySettingsModel::hintText()
{
    const QImage scissors =
        SymbolImage::render(QStringLiteral("scissors"), QSize(12, 12), QColor(128, 128, 128));
    QString symbol = QStringLiteral("\u2702");
    if (!scissors.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scissors.save(&buffer, "PNG");
        symbol = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"10\" height=\"10\">")
                     .arg(QString::fromLatin1(png.toBase64()));
    }
    return QStringLiteral(
               "Lowering the quality will reduce the file size. If your video is very long, consider "
               "using the Trim %1 tool to shorten it.")
        .arg(symbol);
}

void QualitySettingsModel::logEstimate()
{
    const qint64 estimate = editor_->videoEncoder()->outputInfo()->estimatedFileSize();
    if (std::exchange(loggedEstimate_, estimate) == estimate) {
        return;
    }
    StandardOutput::print(QStringLiteral("🔍 UI received estimatedOutputFileSize change: %1 bytes (%2MB)")
                              .arg(estimate)
                              .arg(estimate / 1'000'000));
}
