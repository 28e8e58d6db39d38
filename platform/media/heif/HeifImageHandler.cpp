/*
 * Reads and writes HEIC stills for Qt's image I/O by way of libheif. On the reading side, load()
 * takes in the whole device once and keeps the bytes, the parsed context, the size and the alpha
 * flag; read() and the size and format options build on that result. Pixels are decoded only in
 * read(), so asking for the size stays cheap. Writing shares none of this state: it uses the
 * quality setting and the device, with a libheif context of its own.
 */
#include "HeifImageHandler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <cstring>
#include <libheif/heif.h>

namespace {

// Carries the release function in the type, so an Owned pointer frees its libheif object on every
// early return.
template <typename T, auto release> struct Release {
    void operator()(T* value) const { release(value); }
};
template <typename T, auto release> using Owned = std::unique_ptr<T, Release<T, release>>;

// Called by libheif with the finished file's bytes; a short write counts as a failure and makes
// heif_context_write fail too.
heif_error writeToDevice(heif_context*, const void* data, size_t size, void* device)
{
    const qint64 written =
        static_cast<QIODevice*>(device)->write(static_cast<const char*>(data), qint64(size));
    if (written != qint64(size)) {
        return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
    }
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

HeifImageHandler::HeifImageHandler() : context_(nullptr, heif_context_free) {}

HeifImageHandler::~HeifImageHandler() = default;

bool HeifImageHandler::canRead(QIODevice* device)
{
    if (!device) {
        return false;
    }
    // Peeking leaves the device position alone, so load() or another format's handler still sees
    // the file from its start. Fewer than 12 bytes are refused, as is a file type libheif knows
    // but cannot decode.
    const QByteArray head = device->peek(32);
    return head.size() >= 12 && heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()),
                                                    int(head.size())) == heif_filetype_yes_supported;
}

bool HeifImageHandler::canRead() const
{
    // Once load() has run, the device has been read and peeking would no longer find the header,
    // so the stored verdict answers.
    if (loaded_) {
        return valid_;
    }
    if (!canRead(device())) {
        return false;
    }
    setFormat("heic");
    return true;
}

bool HeifImageHandler::load()
{
    if (loaded_) {
        return valid_;
    }
    // Set before the work, so a failure is final: a second attempt would start from a device
    // already consumed.
    loaded_ = true;
    if (!canRead(device())) {
        return false;
    }
    // The context reads from this buffer without copying it, so data_ must stay alive and
    // unchanged for as long as context_ is used.
    data_ = device()->readAll();
    context_.reset(heif_context_alloc());
    if (context_) {
        // libheif refuses larger images before it allocates anything for them.
        heif_context_set_maximum_image_size_limit(context_.get(), maximumSide());
    }
    if (!context_ || heif_context_read_from_memory_without_copy(context_.get(), data_.constData(),
                                                                size_t(data_.size()), nullptr)
                             .code != heif_error_Ok) {
        return false;
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context_.get(), &handle).code != heif_error_Ok) {
        return false;
    }
    size_ = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    hasAlpha_ = heif_image_handle_has_alpha_channel(handle) != 0;
    // Only the size and alpha flag are kept; read() asks the context for a new handle.
    heif_image_handle_release(handle);
    valid_ = !size_.isEmpty();
    return valid_;
}

bool HeifImageHandler::read(QImage* image)
{
    if (!load()) {
        return false;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context_.get(), &rawHandle).code != heif_error_Ok) {
        return false;
    }
    const Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    const QImage::Format format = hasAlpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    QImage result;
    // Checked against QImageReader's allocation limit before libheif decodes, so a forged header cannot
    // exhaust memory.
    if (!allocateImage(size_, format, &result)) {
        return false;
    }
    heif_image* rawImage = nullptr;
    // The chroma must match the QImage format chosen above, byte for byte, because the rows are
    // copied without conversion.
    const heif_chroma chroma = hasAlpha_ ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, chroma, nullptr).code !=
        heif_error_Ok) {
        return false;
    }
    const Owned<heif_image, heif_image_release> decoded(rawImage);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels) {
        return false;
    }
    // A rotation or crop the file asks for can give the decoded picture another shape.
    if (QSize(width, height) != result.size() && !allocateImage(QSize(width, height), format, &result)) {
        return false;
    }
    // Rows are copied one by one because each side pads them its own way: 101 RGB pixels are 303
    // bytes, but QImage aligns the row to 304.
    const size_t rowBytes = size_t(width) * (hasAlpha_ ? 4 : 3);
    for (int y = 0; y < height; ++y) {
        std::memcpy(result.scanLine(y), pixels + size_t(y) * size_t(stride), rowBytes);
    }
    *image = result;
    return true;
}

bool HeifImageHandler::write(const QImage& source)
{
    if (source.isNull()) {
        return false;
    }
    const bool alpha = source.hasAlphaChannel();
    // Brings any source format, premultiplied or indexed ones included, to the plain 8-bit channel
    // order that the libheif image takes.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const Owned<heif_context, heif_context_free> context(heif_context_alloc());
    heif_image* rawImage = nullptr;
    const heif_chroma chroma = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (!context ||
        heif_image_create(image.width(), image.height(), heif_colorspace_RGB, chroma, &rawImage).code !=
            heif_error_Ok) {
        return false;
    }
    const Owned<heif_image, heif_image_release> heifImage(rawImage);
    // Interleaved pixels need just one plane for all channels; 8 is the bit depth of one channel.
    if (heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(), 8)
            .code != heif_error_Ok) {
        return false;
    }
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(pixels + size_t(y) * size_t(stride), image.constScanLine(y), rowBytes);
    }

    heif_encoder* rawEncoder = nullptr;
    // Fails where libheif has no HEVC encoder available, and write() then returns false with
    // nothing written.
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code !=
        heif_error_Ok) {
        return false;
    }
    const Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    // A still is one frame: one frame encoder. A thumbnail-sized one takes no longer with two workers
    // than with one per core, at half the memory. Other HEVC encoders refuse these names: harmless.
    heif_encoder_set_parameter_string(encoder.get(), "x265:frame-threads", "1");
    // Widened before multiplying so that large sides cannot overflow an int. 1024 x 1024 still
    // gets two workers, 1200 x 900 (1,080,000 pixels) does not.
    if (qint64(image.width()) * image.height() <= 1024 * 1024) {
        heif_encoder_set_parameter_string(encoder.get(), "x265:pools", "2");
    }
    // A negative quality leaves the encoder's default in place; 150 is lowered to 100.
    if (quality_ >= 0) {
        heif_encoder_set_lossy_quality(encoder.get(), qMin(quality_, 100));
    }
    // Encodes into the context in memory. The device is first touched by heif_context_write below,
    // so a failure up to here leaves it unchanged.
    if (heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, nullptr).code !=
        heif_error_Ok) {
        return false;
    }
    // The 1 is the version of the writer structure; device() comes back to writeToDevice as its
    // last argument.
    heif_writer writer{1, writeToDevice};
    return heif_context_write(context.get(), &writer, device()).code == heif_error_Ok;
}

bool HeifImageHandler::supportsOption(ImageOption option) const
{
    return option == Quality || option == Size || option == ImageFormat;
}

QVariant HeifImageHandler::option(ImageOption option) const
{
    // Size and format may be asked for before anything was read, and load() then has to fill the
    // members from this const method.
    auto* self = const_cast<HeifImageHandler*>(this);
    switch (option) {
    case Quality:
        return quality_;
    case Size:
        return self->load() ? QVariant(size_) : QVariant();
    case ImageFormat:
        if (!self->load()) {
            return {};
        }
        // The same choice as in read(), so the format announced is the one delivered.
        return hasAlpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    default:
        return {};
    }
}

void HeifImageHandler::setOption(ImageOption option, const QVariant& value)
{
    if (option == Quality) {
        bool ok = false;
        const int quality = value.toInt(&ok);
        // A value that is not a number goes back to -1, the encoder's default, instead of keeping
        // the previous quality. Options other than Quality are ignored.
        quality_ = ok ? quality : -1;
    }
}
