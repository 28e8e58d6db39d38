// The video and HEIC libraries (FFmpeg's and libheif, with their hundred-odd dependencies) are opened the
// first time the program calls into them rather than when it starts: loaded with the program, they held
// back its window's first frame by about a fifth of its start. Each function here stands in for the
// library's own under the same name, so the program is linked without those libraries; it opens its library
// once and passes the call on.
#include <QtGlobal>
#include <array>
#include <dlfcn.h>
#include <libheif/heif.h>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

enum class Library { avutil, avcodec, avformat, swscale, swresample, heif, count };

// The names the libraries were linked by: their ABI version is the major version of their headers.
std::string soname(Library library)
{
    const auto versioned = [](const char* base, int major) {
        return std::string("lib") + base + ".so." + std::to_string(major);
    };
    switch (library) {
    case Library::avutil:
        return versioned("avutil", LIBAVUTIL_VERSION_MAJOR);
    case Library::avcodec:
        return versioned("avcodec", LIBAVCODEC_VERSION_MAJOR);
    case Library::avformat:
        return versioned("avformat", LIBAVFORMAT_VERSION_MAJOR);
    case Library::swscale:
        return versioned("swscale", LIBSWSCALE_VERSION_MAJOR);
    case Library::swresample:
        return versioned("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    case Library::heif:
    case Library::count:
        break;
    }
    return versioned("heif", LIBHEIF_NUMERIC_VERSION >> 24);
}

void* handle(Library library)
{
    static std::array<std::once_flag, std::size_t(Library::count)> opened;
    static std::array<void*, std::size_t(Library::count)> handles{};
    const auto index = std::size_t(library);
    std::call_once(opened[index], [&] {
        handles[index] = dlopen(soname(library).c_str(), RTLD_NOW | RTLD_LOCAL);
        // Installed with the program, as when it was linked with it: nothing can go on without it.
        if (!handles[index]) {
            qFatal("Cannot open %s: %s", soname(library).c_str(), dlerror());
        }
    });
    return handles[index];
}

void* symbol(Library library, const char* name)
{
    void* found = dlsym(handle(library), name);
    if (!found) {
        qFatal("%s has no %s: %s", soname(library).c_str(), name, dlerror());
    }
    return found;
}

} // namespace

// One a function the program calls: its library, result, name, parameters and the names it passes on. A
// function missing here links its library with the program again (VistrelLinksNoMediaLibraries fails).
#define LAZY(library, result, name, parameters, arguments)                                                   \
    extern "C" result name parameters                                                                        \
    {                                                                                                        \
        static const auto real = reinterpret_cast<decltype(&name)>(symbol(Library::library, #name));         \
        return real arguments;                                                                               \
    }

// clang-format off
LAZY(avutil, void, av_buffer_unref, (AVBufferRef** buf), (buf))
LAZY(avutil, int, av_channel_layout_copy, (AVChannelLayout* dst, const AVChannelLayout* src), (dst, src))
LAZY(avutil, void, av_channel_layout_default,
     (AVChannelLayout* ch_layout, int nb_channels),
     (ch_layout, nb_channels))
LAZY(avutil, void, av_channel_layout_uninit, (AVChannelLayout* channel_layout), (channel_layout))
LAZY(avutil, void, av_dict_free, (AVDictionary** m), (m))
LAZY(avutil, int, av_dict_set,
     (AVDictionary** pm, const char* key, const char* value, int flags),
     (pm, key, value, flags))
LAZY(avutil, int, av_dict_set_int,
     (AVDictionary** pm, const char* key, int64_t value, int flags),
     (pm, key, value, flags))
LAZY(avutil, double, av_display_rotation_get, (const int32_t matrix[9]), (matrix))
LAZY(avutil, AVFrame*, av_frame_alloc, (), ())
LAZY(avutil, int, av_frame_copy_props, (AVFrame* dst, const AVFrame* src), (dst, src))
LAZY(avutil, void, av_frame_free, (AVFrame** frame), (frame))
LAZY(avutil, int, av_frame_get_buffer, (AVFrame* frame, int align), (frame, align))
LAZY(avutil, int, av_frame_is_writable, (AVFrame* frame), (frame))
LAZY(avutil, void, av_frame_move_ref, (AVFrame* dst, AVFrame* src), (dst, src))
LAZY(avutil, int, av_frame_ref, (AVFrame* dst, const AVFrame* src), (dst, src))
LAZY(avutil, void, av_frame_unref, (AVFrame* frame), (frame))
LAZY(avutil, void, av_free, (void* ptr), (ptr))
LAZY(avutil, void, av_freep, (void* ptr), (ptr))
LAZY(avutil, int, av_hwdevice_ctx_create,
     (AVBufferRef** device_ctx, enum AVHWDeviceType type, const char* device, AVDictionary* opts, int flags),
     (device_ctx, type, device, opts, flags))
LAZY(avutil, AVBufferRef*, av_hwframe_ctx_alloc, (AVBufferRef* device_ctx), (device_ctx))
LAZY(avutil, int, av_hwframe_ctx_init, (AVBufferRef* ref), (ref))
LAZY(avutil, int, av_hwframe_get_buffer,
     (AVBufferRef* hwframe_ctx, AVFrame* frame, int flags),
     (hwframe_ctx, frame, flags))
LAZY(avutil, int, av_hwframe_transfer_data, (AVFrame* dst, const AVFrame* src, int flags), (dst, src, flags))
LAZY(avutil, void, av_log_set_level, (int level), (level))
LAZY(avutil, void*, av_malloc, (size_t size), (size))
LAZY(avutil, void*, av_mallocz, (size_t size), (size))
LAZY(avutil, const char*, av_get_pix_fmt_name, (enum AVPixelFormat pix_fmt), (pix_fmt))
LAZY(avutil, const AVPixFmtDescriptor*, av_pix_fmt_desc_get, (enum AVPixelFormat pix_fmt), (pix_fmt))
LAZY(avutil, int, av_reduce, (int* dst_num, int* dst_den, int64_t num, int64_t den, int64_t max),
     (dst_num, dst_den, num, den, max))
LAZY(avutil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
LAZY(avutil, int, av_strerror, (int errnum, char* errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
LAZY(avcodec, int, av_new_packet, (AVPacket* pkt, int size), (pkt, size))
LAZY(avcodec, AVPacket*, av_packet_alloc, (), ())
LAZY(avcodec, int, av_packet_copy_props, (AVPacket* dst, const AVPacket* src), (dst, src))
LAZY(avcodec, void, av_packet_free, (AVPacket** pkt), (pkt))
LAZY(avcodec, void, av_packet_move_ref, (AVPacket* dst, AVPacket* src), (dst, src))
LAZY(avcodec, void, av_packet_rescale_ts,
     (AVPacket* pkt, AVRational tb_src, AVRational tb_dst),
     (pkt, tb_src, tb_dst))
LAZY(avcodec, void, av_packet_unref, (AVPacket* pkt), (pkt))
LAZY(avcodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
LAZY(avcodec, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
LAZY(avcodec, const AVCodec*, avcodec_find_encoder_by_name, (const char* name), (name))
LAZY(avcodec, void, avcodec_flush_buffers, (AVCodecContext* avctx), (avctx))
LAZY(avcodec, void, avcodec_free_context, (AVCodecContext** avctx), (avctx))
LAZY(avcodec, const char*, avcodec_get_name, (enum AVCodecID id), (id))
LAZY(avcodec, int, avcodec_open2,
     (AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options),
     (avctx, codec, options))
LAZY(avcodec, int, avcodec_parameters_copy, (AVCodecParameters* dst, const AVCodecParameters* src), (dst, src))
LAZY(avcodec, int, avcodec_parameters_from_context,
     (AVCodecParameters* par, const AVCodecContext* codec),
     (par, codec))
LAZY(avcodec, int, avcodec_parameters_to_context,
     (AVCodecContext* codec, const AVCodecParameters* par),
     (codec, par))
LAZY(avcodec, const char*, avcodec_profile_name, (enum AVCodecID codec_id, int profile), (codec_id, profile))
LAZY(avcodec, int, avcodec_receive_frame, (AVCodecContext* avctx, AVFrame* frame), (avctx, frame))
LAZY(avcodec, int, avcodec_receive_packet, (AVCodecContext* avctx, AVPacket* avpkt), (avctx, avpkt))
LAZY(avcodec, int, avcodec_send_frame, (AVCodecContext* avctx, const AVFrame* frame), (avctx, frame))
LAZY(avcodec, int, avcodec_send_packet, (AVCodecContext* avctx, const AVPacket* avpkt), (avctx, avpkt))
LAZY(avformat, int, av_find_best_stream,
     (AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
      const AVCodec** decoder_ret, int flags),
     (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
LAZY(avformat, AVRational, av_guess_frame_rate,
     (AVFormatContext* ctx, AVStream* stream, AVFrame* frame),
     (ctx, stream, frame))
LAZY(avformat, AVRational, av_guess_sample_aspect_ratio, (AVFormatContext* format, AVStream* stream, AVFrame* frame),
     (format, stream, frame))
LAZY(avformat, const AVIndexEntry*, avformat_index_get_entry, (AVStream* st, int idx), (st, idx))
LAZY(avformat, int, avformat_index_get_entries_count, (const AVStream* st), (st))
LAZY(avformat, int64_t, avio_size, (AVIOContext* s), (s))
LAZY(avformat, int, av_interleaved_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
LAZY(avformat, int, av_read_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
LAZY(avformat, int, av_seek_frame,
     (AVFormatContext* s, int stream_index, int64_t timestamp, int flags),
     (s, stream_index, timestamp, flags))
LAZY(avformat, uint8_t*, av_stream_get_side_data,
     (const AVStream* stream, enum AVPacketSideDataType type, size_t* size),
     (stream, type, size))
LAZY(avformat, uint8_t*, av_stream_new_side_data,
     (AVStream* stream, enum AVPacketSideDataType type, size_t size),
     (stream, type, size))
LAZY(avformat, int, av_write_trailer, (AVFormatContext* s), (s))
LAZY(avformat, AVFormatContext*, avformat_alloc_context, (), ())
LAZY(avformat, int, avformat_alloc_output_context2,
     (AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename),
     (ctx, oformat, format_name, filename))
LAZY(avformat, void, avformat_close_input, (AVFormatContext** s), (s))
LAZY(avformat, int, avformat_find_stream_info, (AVFormatContext* ic, AVDictionary** options), (ic, options))
LAZY(avformat, void, avformat_free_context, (AVFormatContext* s), (s))
LAZY(avformat, AVStream*, avformat_new_stream, (AVFormatContext* s, const AVCodec* c), (s, c))
LAZY(avformat, int, avformat_open_input,
     (AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
     (ps, url, fmt, options))
LAZY(avformat, int, avformat_write_header, (AVFormatContext* s, AVDictionary** options), (s, options))
LAZY(avformat, AVIOContext*, avio_alloc_context,
     (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
      int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
      int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
      int64_t (*seek)(void* opaque, int64_t offset, int whence)),
     (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
LAZY(avformat, void, avio_context_free, (AVIOContext** s), (s))
LAZY(avformat, void, avio_flush, (AVIOContext* s), (s))
LAZY(swscale, void, sws_freeContext, (struct SwsContext* swsContext), (swsContext))
LAZY(swscale, struct SwsContext*, sws_getCachedContext,
     (struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
      enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
     (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
LAZY(swscale, const int*, sws_getCoefficients, (int colorspace), (colorspace))
LAZY(swscale, int, sws_isSupportedInput, (enum AVPixelFormat pix_fmt), (pix_fmt))
LAZY(swscale, int, sws_scale,
     (struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH,
      uint8_t* const dst[], const int dstStride[]),
     (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
LAZY(swscale, int, sws_setColorspaceDetails,
     (struct SwsContext* c, const int inv_table[4], int srcRange, const int table[4], int dstRange, int brightness,
      int contrast, int saturation),
     (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))
LAZY(swresample, int, swr_alloc_set_opts2,
     (struct SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
      int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate,
      int log_offset, void* log_ctx),
     (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset,
      log_ctx))
LAZY(swresample, int, swr_convert,
     (struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count),
     (s, out, out_count, in, in_count))
LAZY(swresample, void, swr_free, (struct SwrContext** s), (s))
LAZY(swresample, int, swr_get_out_samples, (struct SwrContext* s, int in_samples), (s, in_samples))
LAZY(swresample, int, swr_init, (struct SwrContext* s), (s))
LAZY(heif, enum heif_filetype_result, heif_check_filetype, (const uint8_t* data, int len), (data, len))
LAZY(heif, struct heif_context*, heif_context_alloc, (), ())
LAZY(heif, struct heif_error, heif_context_encode_image,
     (struct heif_context* argument0, const struct heif_image* image, struct heif_encoder* encoder,
      const struct heif_encoding_options* options, struct heif_image_handle** out_image_handle),
     (argument0, image, encoder, options, out_image_handle))
LAZY(heif, void, heif_context_free, (struct heif_context* argument0), (argument0))
LAZY(heif, struct heif_error, heif_context_get_encoder_for_format,
     (struct heif_context* context, enum heif_compression_format format, struct heif_encoder** argument2),
     (context, format, argument2))
LAZY(heif, struct heif_error, heif_context_get_primary_image_handle,
     (struct heif_context* ctx, struct heif_image_handle** argument1),
     (ctx, argument1))
LAZY(heif, struct heif_error, heif_context_read_from_memory_without_copy,
     (struct heif_context* argument0, const void* mem, size_t size, const struct heif_reading_options* argument3),
     (argument0, mem, size, argument3))
LAZY(heif, void, heif_context_set_maximum_image_size_limit,
     (struct heif_context* ctx, int maximum_width),
     (ctx, maximum_width))
LAZY(heif, struct heif_error, heif_context_write,
     (struct heif_context* argument0, struct heif_writer* writer, void* userdata),
     (argument0, writer, userdata))
LAZY(heif, struct heif_error, heif_decode_image,
     (const struct heif_image_handle* in_handle, struct heif_image** out_img, enum heif_colorspace colorspace,
      enum heif_chroma chroma, const struct heif_decoding_options* options),
     (in_handle, out_img, colorspace, chroma, options))
LAZY(heif, void, heif_encoder_release, (struct heif_encoder* argument0), (argument0))
LAZY(heif, struct heif_error, heif_encoder_set_lossy_quality,
     (struct heif_encoder* argument0, int quality),
     (argument0, quality))
LAZY(heif, struct heif_error, heif_encoder_set_parameter_string,
     (struct heif_encoder* argument0, const char* parameter_name, const char* value),
     (argument0, parameter_name, value))
LAZY(heif, struct heif_error, heif_image_add_plane,
     (struct heif_image* image, enum heif_channel channel, int width, int height, int bit_depth),
     (image, channel, width, height, bit_depth))
LAZY(heif, struct heif_error, heif_image_create,
     (int width, int height, enum heif_colorspace colorspace, enum heif_chroma chroma, struct heif_image** out_image),
     (width, height, colorspace, chroma, out_image))
LAZY(heif, int, heif_image_get_height,
     (const struct heif_image* argument0, enum heif_channel channel),
     (argument0, channel))
LAZY(heif, uint8_t*, heif_image_get_plane,
     (struct heif_image* argument0, enum heif_channel channel, int* out_stride),
     (argument0, channel, out_stride))
LAZY(heif, const uint8_t*, heif_image_get_plane_readonly,
     (const struct heif_image* argument0, enum heif_channel channel, int* out_stride),
     (argument0, channel, out_stride))
LAZY(heif, int, heif_image_get_width,
     (const struct heif_image* argument0, enum heif_channel channel),
     (argument0, channel))
LAZY(heif, int, heif_image_handle_get_height, (const struct heif_image_handle* handle), (handle))
LAZY(heif, int, heif_image_handle_get_width, (const struct heif_image_handle* handle), (handle))
LAZY(heif, int, heif_image_handle_has_alpha_channel, (const struct heif_image_handle* argument0), (argument0))
LAZY(heif, void, heif_image_handle_release, (const struct heif_image_handle* argument0), (argument0))
LAZY(heif, void, heif_image_release, (const struct heif_image* argument0), (argument0))
// clang-format on
