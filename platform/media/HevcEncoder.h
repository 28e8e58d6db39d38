#pragma once

#include <QSize>
#include <QString>
#include <functional>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// An HEVC Main10 encoder: hevc_vaapi when a render node opens and encodes Main10, else libx265.
// Non-reference B frames every other frame carry TemporalId 1 (x265's temporal layers).
class HevcEncoder {
public:
    enum class Backend { automatic, libx265, vaapi };

    struct Settings {
        Backend backend = Backend::automatic;
        QSize size;
        AVRational timeBase{1, 30};
        AVRational frameRate{30, 1}; // the source's average rate
        qint64 bitRate = 0;          // average, bits per second
        // A hard cap on the rate over any second; 0: two seconds' worth of the target.
        qint64 peakBitRate = 0;
        int gopSize = 60; // largest distance between key frames
        AVColorPrimaries colorPrimaries = AVCOL_PRI_BT709;
        AVColorTransferCharacteristic transferFunction = AVCOL_TRC_BT709;
        AVColorSpace colorMatrix = AVCOL_SPC_BT709;
        QString preset = QStringLiteral("fast");
    };

    using PacketSink = std::function<void(AVPacket* packet)>;

    // Throws MediaEncodeError (session) when no encoder opens with these settings.
    explicit HevcEncoder(const Settings& settings);
    ~HevcEncoder();
    HevcEncoder(const HevcEncoder&) = delete;
    HevcEncoder& operator=(const HevcEncoder&) = delete;

    // "libx265" or "hevc_vaapi".
    QString name() const;
    // The format of the frames `send` takes.
    AVPixelFormat inputFormat() const;
    const AVCodecContext* context() const { return context_; }

    // Encodes one frame (pts in the settings' time base); a key frame is forced as an IDR picture.
    // Every packet the encoder hands out goes to `sink`. Throws MediaEncodeError.
    void send(const AVFrame* frame, bool keyFrame, const PacketSink& sink);
    // Drains the encoder to its end.
    void finish(const PacketSink& sink);

    // The x265 parameter string of these settings (also what a comparison run of ffmpeg is given).
    static QString x265Parameters(const Settings& settings);
    // The encoder that `automatic` picks on this machine.
    static Backend availableBackend();

private:
    void open(Backend backend, const Settings& settings);
    void drain(const PacketSink& sink);
    // TemporalId 1 on the non-reference pictures of an encoder that writes one sub-layer.
    void relayer(AVPacket* packet);

    AVCodecContext* context_ = nullptr;
    AVBufferRef* device_ = nullptr;
    AVFrame* staged_ = nullptr;
    AVPacket* packet_ = nullptr;
    Backend backend_ = Backend::libx265;
};
