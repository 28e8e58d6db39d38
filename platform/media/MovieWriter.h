#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

// Writes a QuickTime movie through FFmpeg's mov muxer into an exclusive temporary file beside the
// output, and renames it into place only when the whole movie is written: a failure leaves nothing.
// The temporary file stays locked while its writer lives; a new writer removes those of writers that
// were killed. Failures name their cause ("No space left on device").
// HEVC tracks are tagged 'hvc1'. Packets are interleaved by the muxer as they come, on one thread.
class MovieWriter {
public:
    // Throws MediaEncodeError (write) when the temporary file cannot be made.
    explicit MovieWriter(const QString& outputPath);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // A track for the packets of `encoder`, with a display matrix (36 bytes) when not empty.
    int addVideo(const AVCodecContext* encoder, const QByteArray& displayMatrix);
    // A track that copies `source`'s packets, parameters and display matrix unchanged.
    int addCopy(const AVStream* source);
    // A 48 kHz stereo signed 16-bit PCM track.
    int addPcmAudio(int sampleRate = 48000, int channels = 2);
    // Records the TemporalId of every packet of this HEVC track, for the temporal-layer sample groups
    // written at the end.
    void addTemporalLayerGroups(int stream, int level);

    // Writes the header. Throws MediaEncodeError.
    void begin();
    // Writes one packet whose timestamps are in `timeBase`; the packet is emptied. Throws MediaEncodeError.
    void write(AVPacket* packet, int stream, AVRational timeBase);
    // Raw PCM samples, interleaved, starting at sample `firstSample` of the track.
    void writePcm(int stream, const int16_t* samples, int frames, int64_t firstSample);
    // Finishes the movie and renames it to the output path. Throws MediaEncodeError.
    void finish();

    int64_t packetsWritten(int stream) const { return written_.at(stream); }

    // The TemporalId of an HEVC packet in length-prefixed form: that of its first slice; 0 when unknown.
    static uint8_t temporalId(const uint8_t* data, int size);

private:
    AVStream* newStream();
    // Creates the temporary file beside `output`, locked for as long as this writer lives.
    int createLockedPart(const QFileInfo& output);
    [[noreturn]] void fail(const QString& reason) const;
    static int writeData(void* opaque, uint8_t* buffer, int size);
    static int64_t seekData(void* opaque, int64_t offset, int whence);

    QString outputPath_;
    QString temporaryPath_;
    QFile file_;
    AVFormatContext* context_ = nullptr;
    AVIOContext* io_ = nullptr;
    std::vector<int64_t> written_;
    int layeredStream_ = -1;
    int level_ = 0;
    std::vector<uint8_t> sampleLayers_;
    bool finished_ = false;
    bool begun_ = false;
};
