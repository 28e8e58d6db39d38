/*
 * Writes a QuickTime movie through libavformat into a hidden, locked temporary file beside the
 * output, and renames it over the output once it is complete. The calls go in order: add the
 * streams, begin(), write packets with write() or writePcm(), then finish(). The muxer's bytes
 * pass through a custom AVIOContext to writeData() and seekData(), which work on the descriptor
 * that `file_` owns. The layer numbers that write() collects for one chosen stream are added to
 * the file after the trailer. Failures are thrown as MediaEncodeError, and a writer destroyed
 * before finish() succeeds removes its temporary file.
 */
#include "MovieWriter.h"

#include "MediaEncodeError.h"
#include "MediaInput.h"
#include "QuickTimeBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace {

const int ioBufferSize = 256 * 1024;

// The file-mode mask, read without changing it (umask() would, for every thread at once).
mode_t processUmask()
{
    // The kernel gives the mask in octal on a line such as "Umask: 0022"; read with base 8 that is
    // 022, so finish() gives the movie mode 0644.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool valid = false;
                const uint mask = line.mid(6).trimmed().toUInt(&valid, 8);
                if (valid) {
                    return mode_t(mask);
                }
            }
        }
    }
    // Without a readable mask the strictest usual one is assumed: 0666 & ~077 leaves 0600, the
    // owner alone.
    return 077;
}

// An inode number is unique only within its device, so both have to match.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files that writers killed mid-movie left in `folder`. A writer holds an
// exclusive lock on its file for as long as it lives, so a file whose lock can be taken has no writer;
// it is removed while locked, and only when the name still leads to the locked file.
void removeAbandonedParts(const QDir& folder)
{
    // Must keep matching the names createLockedPart() makes: a dot, the output's name, a lowercase
    // UUID without braces, ".part". The looser wildcard below only narrows the listing; other
    // hidden .part files are left alone.
    static const QRegularExpression partName(
        QStringLiteral("^\\..+\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.part$"));
    const QStringList names = folder.entryList({QStringLiteral(".*.part")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!partName.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // The name may have changed hands since the listing: O_NOFOLLOW refuses a link put there,
        // and O_NONBLOCK keeps a FIFO from blocking the open. S_ISREG then turns away what is not
        // a regular file.
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // The order matters: the name is looked up only once the lock is held. If a writer
        // finishes between the open and the lock, its file has been renamed to the output; the
        // lock is then free, but lstat() no longer finds the .part name and nothing is removed.
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
            sameFile(opened, named)) {
            ::unlink(path.constData());
        }
        ::close(descriptor);
    }
}

} // namespace

// A constructor that throws never has its destructor run, so each failure below undoes by hand
// what was set up before it: the I/O buffer, the muxer context, the descriptor and the temporary
// file.
MovieWriter::MovieWriter(const QString& outputPath) : outputPath_(QFileInfo(outputPath).absoluteFilePath())
{
    const QFileInfo output(outputPath_);
    removeAbandonedParts(output.dir());
    const int descriptor = createLockedPart(output);
    // Unbuffered, because writeData() writes to the same descriptor behind the QFile's back; data
    // held in a QFile buffer could land out of order. From here on `file_` closes the descriptor,
    // and closing it also gives up the lock.
    if (!file_.open(descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        QFile::remove(temporaryPath_);
        fail(file_.errorString());
    }
    if (avformat_alloc_output_context2(&context_, nullptr, "mov", nullptr) < 0 || !context_) {
        file_.close();
        QFile::remove(temporaryPath_);
        fail(QStringLiteral("no QuickTime muxer"));
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferSize));
    // The 1 makes the context writable; there is no read callback, since the muxer only writes and
    // seeks here.
    io_ = buffer ? avio_alloc_context(buffer, ioBufferSize, 1, this, nullptr, &MovieWriter::writeData,
                                      &MovieWriter::seekData)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        avformat_free_context(context_);
        file_.close();
        QFile::remove(temporaryPath_);
        fail(QStringLiteral("out of memory"));
    }
    context_->pb = io_;
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
}

MovieWriter::~MovieWriter()
{
    if (io_) {
        // The buffer is freed through the context, not through the pointer first allocated,
        // because libavformat may have replaced it; avio_context_free() does not free it.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    avformat_free_context(context_);
    // Removed while still locked, so that no other writer takes it for abandoned meanwhile.
    if (!finished_) {
        QFile::remove(temporaryPath_);
    }
    file_.close();
}

// Returns the descriptor of a new file that is locked and still reachable under `temporaryPath_`,
// or throws. The file lies in the output's own folder, so the final rename() stays within one
// folder. For "clip.mov" the name is ".clip.mov.<uuid>.part".
int MovieWriter::createLockedPart(const QFileInfo& output)
{
    // A sweeping writer may take the lock of a new file before its creator does and remove it; the
    // creator then finds its name gone and makes another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        temporaryPath_ = output.dir().filePath(
            QStringLiteral(".%1.%2.part")
                .arg(output.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
        const QByteArray path = QFile::encodeName(temporaryPath_);
        // O_EXCL: never an existing file, never through a link.
        const int descriptor =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            fail(QStringLiteral("cannot create %1: %2")
                     .arg(temporaryPath_, QString::fromLocal8Bit(strerror(errno))));
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            // Saved at once, since unlink() and close() may overwrite errno.
            const int error = errno;
            ::unlink(path.constData());
            ::close(descriptor);
            // A sweeping writer holds the lock, so this name is given up and another is tried.
            // Other lock errors would only repeat and are reported.
            if (error == EWOULDBLOCK) {
                continue;
            }
            fail(QStringLiteral("cannot lock %1: %2")
                     .arg(temporaryPath_, QString::fromLocal8Bit(strerror(error))));
        }
        if (::fstat(descriptor, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
            sameFile(opened, named)) {
            return descriptor;
        }
        ::close(descriptor);
    }
    fail(QStringLiteral("cannot keep a temporary file in %1").arg(output.dir().path()));
}

// Always throws, so callers rely on nothing after it being reached.
void MovieWriter::fail(const QString& reason) const
{
    throw MediaEncodeError(MediaEncodeError::Stage::write, reason);
}

AVStream* MovieWriter::newStream()
{
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream) {
        fail(QStringLiteral("out of memory"));
    }
    // One counter for each stream, in the order of creation, so that a stream's index is also its
    // place in `written_`.
    written_.push_back(0);
    return stream;
}

// Call before begin(), with the encoder already opened: its parameters, extradata included, are
// copied here. The matrix is nine 32-bit values, 36 bytes; with another size, or none, the stream
// gets no matrix.
int MovieWriter::addVideo(const AVCodecContext* encoder, const QByteArray& displayMatrix)
{
    AVStream* stream = newStream();
    avcodec_parameters_from_context(stream->codecpar, encoder);
    // Other codecs take the muxer's own tag ('avc1' for H.264).
    stream->codecpar->codec_tag = encoder->codec_id == AV_CODEC_ID_HEVC ? MKTAG('h', 'v', 'c', '1') : 0;
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    if (displayMatrix.size() == 36) {
        uint8_t* matrix = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 36);
        if (!matrix) {
            fail(QStringLiteral("out of memory"));
        }
        memcpy(matrix, displayMatrix.constData(), 36);
    }
    return stream->index;
}

int MovieWriter::addCopy(const AVStream* source)
{
    AVStream* stream = newStream();
    avcodec_parameters_copy(stream->codecpar, source->codecpar);
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;
    // The copied tag comes from the source's container, and the QuickTime muxer may not accept it;
    // 0 lets it choose its own. HEVC keeps the source's tag.
    if (source->codecpar->codec_id != AV_CODEC_ID_HEVC) {
        stream->codecpar->codec_tag = 0;
    }
    size_t size = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
        uint8_t* copy = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, size);
        if (!copy) {
            fail(QStringLiteral("out of memory"));
        }
        memcpy(copy, matrix, size);
    }
    return stream->index;
}

int MovieWriter::addPcmAudio(int sampleRate, int channels)
{
    AVStream* stream = newStream();
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_PCM_S16LE;
    parameters->format = AV_SAMPLE_FMT_S16;
    parameters->sample_rate = sampleRate;
    av_channel_layout_default(&parameters->ch_layout, channels);
    parameters->bits_per_coded_sample = 16;
    // One sample for all channels at 2 bytes each: stereo gives 4 bytes, and at 48000 Hz a bit
    // rate of 48000 * 2 * 16 = 1536000.
    parameters->block_align = 2 * channels;
    parameters->bit_rate = int64_t(sampleRate) * channels * 16;
    stream->time_base = AVRational{1, sampleRate};
    return stream->index;
}

// Only remembers the request; finish() carries it out. Call it before the stream's first packet,
// since write() notes layers only from then on. One stream can be chosen: a second call replaces
// the first.
void MovieWriter::addTemporalLayerGroups(int stream, int level)
{
    layeredStream_ = stream;
    level_ = level;
}

void MovieWriter::begin()
{
    // Success may be a positive value, so only negative ones are failures. The muxer may change
    // the streams' time bases here, which is why write() rescales to the stream's current one.
    const int written = avformat_write_header(context_, nullptr);
    if (written < 0) {
        fail(MediaInput::errorText(written));
    }
    begun_ = true;
}

void MovieWriter::write(AVPacket* packet, int stream, AVRational timeBase)
{
    AVStream* target = context_->streams[stream];
    if (stream == layeredStream_) {
        // Read before the packet is handed over: av_interleaved_write_frame() takes its data and
        // leaves the packet blank. One entry is added for each packet, in writing order.
        sampleLayers_.push_back(temporalId(packet->data, packet->size));
    }
    packet->stream_index = stream;
    av_packet_rescale_ts(packet, timeBase, target->time_base);
    const int written = av_interleaved_write_frame(context_, packet);
    if (written < 0) {
        fail(MediaInput::errorText(written));
    }
    ++written_[stream];
}

// `frames` counts samples per channel: 1024 stereo frames make a packet of 1024 * 2 * 2 = 4096
// bytes. `firstSample` is the timestamp, in the stream's time base, which addPcmAudio() sets to
// one sample.
void MovieWriter::writePcm(int stream, const int16_t* samples, int frames, int64_t firstSample)
{
    const int channels = context_->streams[stream]->codecpar->ch_layout.nb_channels;
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, frames * channels * 2) < 0) {
        av_packet_free(&packet);
        fail(QStringLiteral("out of memory"));
    }
    memcpy(packet->data, samples, size_t(frames) * channels * 2);
    packet->pts = packet->dts = firstSample;
    packet->duration = frames;
    packet->flags |= AV_PKT_FLAG_KEY;
    try {
        write(packet, stream, context_->streams[stream]->time_base);
    } catch (...) {
        av_packet_free(&packet);
        throw;
    }
    av_packet_free(&packet);
}

void MovieWriter::finish()
{
    if (!begun_) {
        fail(QStringLiteral("the movie was never begun"));
    }
    // The trailer also writes out packets still queued for interleaving. Buffered writes report no
    // result of their own, so after the flush `io_->error` is checked too.
    const int ended = av_write_trailer(context_);
    avio_flush(io_);
    if (ended < 0 || io_->error < 0) {
        fail(MediaInput::errorText(ended < 0 ? ended : io_->error));
    }
    if (layeredStream_ >= 0) {
        // Done only now, when everything the muxer wrote, trailer included, has reached the file.
        QuickTimeBoxes::addTemporalLayerGroups(file_, sampleLayers_, level_);
    }
    if (!file_.flush()) {
        fail(file_.errorString());
    }
    // Private while written; the finished movie gets the mode a new file of this user gets.
    ::fchmod(file_.handle(), 0666 & ~processUmask());
    // rename() replaces whatever is at the output, a link included, without following it.
    if (::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(outputPath_).constData()) !=
        0) {
        fail(QStringLiteral("cannot rename to %1: %2")
                 .arg(outputPath_, QString::fromLocal8Bit(strerror(errno))));
    }
    // Set last: until the rename has succeeded, the destructor still removes the temporary file.
    finished_ = true;
}

// Gives the temporal layer of the first slice in an HEVC packet, or 0 if none is found. The type
// is six bits of the first header byte, and the layer plus one is the low three bits of the
// second. Bytes 0x40 0x01 are type 32 and are skipped; 0x02 0x03 are type 1, layer 2.
uint8_t MovieWriter::temporalId(const uint8_t* data, int size)
{
    // Encoders hand out start-code (Annex B) packets; the muxer stores them length-prefixed.
    const bool startCodes =
        size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
    int at = 0;
    // Leaves room for a four-byte prefix and the two header bytes after it.
    while (at + 5 < size) {
        int header = -1;
        int next = size;
        if (startCodes) {
            if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1) {
                header = at + 3;
                next = header;
                while (next + 2 < size && !(data[next] == 0 && data[next + 1] == 0 && data[next + 2] == 1)) {
                    ++next;
                }
            } else {
                ++at;
                continue;
            }
        } else {
            const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                    uint32_t(data[at + 2]) << 8 | data[at + 3];
            header = at + 4;
            // A length that runs past the packet is cut to its end. Comparing unsigned keeps a
            // length above the int range from turning negative.
            next = length > uint32_t(size - header) ? size : header + int(length);
        }
        if (header + 1 >= size) {
            break;
        }
        // Slices are types 0 to 31; parameter sets and SEI say nothing of the picture.
        if (((data[header] >> 1) & 0x3F) < 32) {
            const int plusOne = data[header + 1] & 0x07;
            return uint8_t(plusOne > 0 ? plusOne - 1 : 0);
        }
        at = next;
    }
    return 0;
}

// The muxer's input and output go straight to the descriptor, so that a failure reaches the muxer as
// its own errno ("No space left on device"), never as a bare input/output error. The QFile over the
// same descriptor seeks before every use of its own.
int MovieWriter::writeData(void* opaque, uint8_t* buffer, int size)
{
    const int descriptor = static_cast<MovieWriter*>(opaque)->file_.handle();
    int done = 0;
    while (done < size) {
        // write() may take only part of the buffer, so the rest is offered again; a signal that
        // interrupts it before any byte is written only causes a retry.
        const ssize_t written = ::write(descriptor, buffer + done, size_t(size - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return AVERROR(written < 0 ? errno : EIO);
        }
        done += int(written);
    }
    return size;
}

int64_t MovieWriter::seekData(void* opaque, int64_t offset, int whence)
{
    const int descriptor = static_cast<MovieWriter*>(opaque)->file_.handle();
    // The force flag may be combined with any request, so it is cleared before `whence` is
    // compared.
    whence &= ~AVSEEK_FORCE;
    // A question for the file's size, not a move: the write position stays where it is.
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        return AVERROR(EINVAL);
    }
    const off_t at = ::lseek(descriptor, off_t(offset), whence);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}
