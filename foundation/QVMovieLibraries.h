#pragma once

// FFmpeg's libraries, opened the first time a movie is read or written instead of when the program starts:
// a program that only paints photos never maps them, nor the well over a hundred libraries they need in
// turn (the codecs, their sound, network and hardware layers). The movie classes call FFmpeg through the
// table MovieLibraries() returns, FFmpeg's own functions under their own names and signatures.
//
// Rules: any thread; the first call opens the libraries (the sonames of the headers built against), every
// later call answers the same table. Libraries that cannot be opened or lack a function are a broken
// installation, as a missing library would be at start-up: the reason is logged and the program stops.
// Only FFmpeg's exported functions are in the table; its headers' inline helpers (av_q2d...) are called
// directly.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the movie classes call, X(name) each.
#define QV_MOVIE_LIBRARY_FUNCTIONS(X) \
  X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_read) X(av_audio_fifo_size) X(av_audio_fifo_write) \
  X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_dict_copy) \
  X(av_dict_free) X(av_dict_get) X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) \
  X(av_frame_get_buffer) X(av_frame_make_writable) X(av_frame_move_ref) X(av_frame_unref) X(av_free) X(av_freep) \
  X(av_guess_format) X(av_interleaved_write_frame) X(av_log_get_level) X(av_log_set_level) X(av_malloc) \
  X(av_mallocz) X(av_new_packet) X(av_opt_set) X(av_packet_alloc) X(av_packet_clone) X(av_packet_free) \
  X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_rescale_q) X(av_seek_frame) \
  X(av_stream_get_side_data) X(av_stream_new_side_data) X(av_strerror) X(av_write_trailer) \
  X(avcodec_alloc_context3) X(avcodec_descriptor_get_by_name) X(avcodec_find_decoder) X(avcodec_find_encoder) \
  X(avcodec_find_encoder_by_name) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_get_name) \
  X(avcodec_open2) X(avcodec_parameters_copy) X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) \
  X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) \
  X(avformat_alloc_context) X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info) \
  X(avformat_free_context) X(avformat_index_get_entries_count) X(avformat_index_get_entry) X(avformat_new_stream) \
  X(avformat_open_input) X(avformat_query_codec) X(avformat_write_header) X(avio_alloc_context) X(avio_closep) \
  X(avio_context_free) X(avio_open) X(avio_size) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) \
  X(swr_get_out_samples) X(swr_init) X(sws_freeContext) X(sws_getCachedContext) X(sws_getCoefficients) \
  X(sws_getColorspaceDetails) X(sws_getContext) X(sws_scale) X(sws_setColorspaceDetails)

namespace QV::Foundation {

struct sMovieLibraryFunctions {
#define QV_MOVIE_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
  QV_MOVIE_LIBRARY_FUNCTIONS(QV_MOVIE_LIBRARY_FUNCTION)
#undef QV_MOVIE_LIBRARY_FUNCTION
};

const sMovieLibraryFunctions& MovieLibraries();

}  // namespace QV::Foundation
