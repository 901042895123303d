#pragma once
// FFmpeg's functions as the video code calls them: `ffmpeg::av_read_frame(...)`. Where the build
// opens the libraries at run time (RONDO_FFMPEG_AT_RUN_TIME, on Linux), the first Load maps them:
// a run that plays no video and writes no film never loads them, nor the hundred-odd shared
// libraries they pull in (most of the process's start-up). Elsewhere they are linked as usual and
// Load only says yes.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Each function the video code calls, with the library that exports it.
#define RONDO_FFMPEG_FUNCTIONS(X)               \
    X(avutil, av_channel_layout_copy)           \
    X(avutil, av_channel_layout_default)        \
    X(avutil, av_dict_free)                     \
    X(avutil, av_dict_set)                      \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_make_writable)           \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_freep)                         \
    X(avutil, av_log_set_level)                 \
    X(avutil, av_malloc)                        \
    X(avutil, av_opt_set)                       \
    X(avutil, av_opt_set_int)                   \
    X(avutil, av_strerror)                      \
    X(swresample, swr_alloc_set_opts2)          \
    X(swresample, swr_convert)                  \
    X(swresample, swr_free)                     \
    X(swresample, swr_get_out_samples)          \
    X(swresample, swr_init)                     \
    X(swscale, sws_freeContext)                 \
    X(swscale, sws_getCachedContext)            \
    X(swscale, sws_getContext)                  \
    X(swscale, sws_scale)                       \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_clone)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_rescale_ts)            \
    X(avcodec, av_packet_unref)                 \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_find_decoder)            \
    X(avcodec, avcodec_find_encoder_by_name)    \
    X(avcodec, avcodec_flush_buffers)           \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_get_name)                \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context)   \
    X(avcodec, avcodec_receive_frame)           \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, avcodec_send_packet)             \
    X(avformat, av_find_best_stream)            \
    X(avformat, av_find_input_format)           \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_read_frame)                  \
    X(avformat, av_write_trailer)               \
    X(avformat, avformat_alloc_context)         \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input)           \
    X(avformat, avformat_find_stream_info)      \
    X(avformat, avformat_free_context)          \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_open_input)            \
    X(avformat, avformat_write_header)          \
    X(avformat, avio_alloc_context)             \
    X(avformat, avio_context_free)              \
    X(avformat, avio_flush)

namespace engine::ffmpeg {

#define RONDO_FFMPEG_DECLARE(library, name) extern decltype(&::name) name;
RONDO_FFMPEG_FUNCTIONS(RONDO_FFMPEG_DECLARE)
#undef RONDO_FFMPEG_DECLARE

// Makes every function above callable; the libraries are opened once per process (from any
// thread; later calls give the first one's answer). False, with the reason in `error`, when a
// library or one of its functions cannot be found: nothing above may be called then.
bool Load(std::string& error);

}  // namespace engine::ffmpeg
