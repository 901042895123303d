/*
 * Encodes RGBA pictures with libvpx-vp9 and stereo float sound with libopus, and muxes both
 * through a custom FFmpeg writer over a file descriptor. Open sets up the muxer, both encoders and
 * the reusable frames in Impl; AddFrame and AddAudio fill those frames and hand them to Encode,
 * which passes finished packets to the muxer. Open must succeed before the Add calls, which may
 * then come in any mix, and Finish comes once at the end. Timestamps come from running counters,
 * not from a clock. Without RONDO_HAVE_FFMPEG the same methods only report an error.
 */
#include "engine/video/FilmWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef RONDO_HAVE_FFMPEG
#include "engine/video/FFmpeg.h"
#endif

namespace engine {

#ifdef RONDO_HAVE_FFMPEG

namespace {
std::string FilmAvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg::av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's write callback. The system may take fewer bytes than asked, so the loop goes on from
// there: if 40000 of 65536 are written, 25536 follow. An interrupted write is repeated, and an
// error or a write of zero bytes ends as EIO.
int WriteToFd(void* opaque, uint8_t* data, int size) {
    int fd = *static_cast<int*>(opaque);
    for (int done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return AVERROR(EIO);
        done += static_cast<int>(n);
    }
    return size;
}

// The WebM muxer seeks back to fill in sizes and the duration when it ends the file. AVSEEK_SIZE
// asks for the length, not for a move, so the position is put back after looking at the end.
int64_t SeekFd(void* opaque, int64_t offset, int whence) {
    int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        off_t here = ::lseek(fd, 0, SEEK_CUR), end = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, here, SEEK_SET);
        return end;
    }
    // AVSEEK_FORCE is an FFmpeg hint that lseek does not know, so it is masked out.
    return ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
}
}  // namespace

// Owns all resources of one film. The members start as null or -1, so the destructor can clean up
// wherever Open stopped.
struct FilmWriter::Impl {
    std::string path, temporary;
    int fd = -1;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext *video = nullptr, *audio = nullptr;
    AVStream *videoStream = nullptr, *audioStream = nullptr;
    AVFrame *picture = nullptr, *sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int sourceWidth = 0, width = 0, height = 0;
    int64_t frames = 0, samples = 0;
    std::vector<float> pending;  // sound waiting for a whole Opus frame

    ~Impl() {
        if (scale) ffmpeg::sws_freeContext(scale);
        ffmpeg::av_packet_free(&packet);
        ffmpeg::av_frame_free(&picture);
        ffmpeg::av_frame_free(&sound);
        ffmpeg::avcodec_free_context(&video);
        ffmpeg::avcodec_free_context(&audio);
        if (io) {
            ffmpeg::av_freep(&io->buffer);
            ffmpeg::avio_context_free(&io);
        }
        if (format) ffmpeg::avformat_free_context(format);
        if (fd >= 0) ::close(fd);
        // The name is still set unless Finish renamed the file, so an unfinished film loses its
        // temporary file here.
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }

    // Sends one frame (null: the end) to an encoder and writes what comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
        // One frame in may give no packet or several, as encoders hold frames back. EAGAIN only
        // means that more input is wanted; after a null frame the loop runs until AVERROR_EOF.
        int r = ffmpeg::avcodec_send_frame(codec, frame);
        while (r >= 0) {
            r = ffmpeg::avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) break;
            // Encoder ticks become stream ticks, which the muxer may change when it writes the
            // header. At 30 fps, picture 90 has timestamp 90, and in WebM's milliseconds that is
            // 90 x 1000 / 30 = 3000.
            ffmpeg::av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = ffmpeg::av_interleaved_write_frame(format, packet);
        }
        error = "the film could not be encoded: " + FilmAvError(r);
        return false;
    }

    AVCodecContext* OpenEncoder(const char* name, AVStream*& stream, std::string& error) {
        const AVCodec* codec = ffmpeg::avcodec_find_encoder_by_name(name);
        if (!codec) {
            error = std::string("this build of FFmpeg has no ") + name + " encoder";
            return nullptr;
        }
        stream = ffmpeg::avformat_new_stream(format, nullptr);
        AVCodecContext* c = ffmpeg::avcodec_alloc_context3(codec);
        if (!stream || !c) error = "out of memory";
        return c;
    }
};

FilmWriter::FilmWriter() = default;
FilmWriter::~FilmWriter() = default;

bool FilmWriter::Open(const std::string& path, int width, int height, int fps, int sampleRate,
                      std::string& error) {
    _impl.reset();
    if (!ffmpeg::Load(error)) return false;
    ffmpeg::av_log_set_level(AV_LOG_ERROR);
    _impl = std::make_unique<Impl>();
    Impl& m = *_impl;
    m.path = path;
    m.sourceWidth = width;
    m.width = width & ~1;
    m.height = height & ~1;
    std::vector<char> name(path.begin(), path.end());
    const char* suffix = ".partXXXXXX";
    // mkstemp replaces the six X in place, so it needs a writable buffer with the terminating
    // zero, hence the + 1. Staying in the target's directory lets Finish use rename, which does
    // not cross file systems.
    name.insert(name.end(), suffix, suffix + std::strlen(suffix) + 1);
    m.fd = ::mkstemp(name.data());  // a new file, created exclusively
    if (m.fd < 0) {
        error = "cannot write the film '" + path + "': " + std::strerror(errno);
        return false;
    }
    m.temporary = name.data();
    ::fchmod(m.fd, 0644);  // a film to share, not a secret
    if (ffmpeg::avformat_alloc_output_context2(&m.format, nullptr, "webm", nullptr) < 0) {
        error = "this build of FFmpeg cannot write WebM";
        return false;
    }
    m.video = m.OpenEncoder("libvpx-vp9", m.videoStream, error);
    if (!m.video) return false;
    m.video->width = m.width;
    m.video->height = m.height;
    m.video->time_base = AVRational{1, fps};
    m.video->framerate = AVRational{fps, 1};
    m.video->pix_fmt = AV_PIX_FMT_YUV420P;
    m.video->gop_size = fps * 2;
    // With a bit rate of 0, libvpx takes crf as constant quality, not as a limit on a target rate.
    m.video->bit_rate = 0;
    ffmpeg::av_opt_set(m.video->priv_data, "deadline", "realtime", 0);
    ffmpeg::av_opt_set_int(m.video->priv_data, "cpu-used", 8, 0);
    ffmpeg::av_opt_set_int(m.video->priv_data, "crf", 24, 0);
    ffmpeg::av_opt_set_int(m.video->priv_data, "row-mt", 1, 0);
    m.video->thread_count = 4;
    // The muxer wants codec setup data in the file's header. The flag must be set before
    // avcodec_open2 fills that data, and the parameters are copied to the stream only afterwards.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
        m.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = ffmpeg::avcodec_open2(m.video, nullptr, nullptr);
    if (r < 0) {
        error = "the VP9 encoder did not start: " + FilmAvError(r);
        return false;
    }
    ffmpeg::avcodec_parameters_from_context(m.videoStream->codecpar, m.video);
    m.videoStream->time_base = m.video->time_base;

    m.audio = m.OpenEncoder("libopus", m.audioStream, error);
    if (!m.audio) return false;
    m.audio->sample_rate = sampleRate;
    m.audio->sample_fmt = AV_SAMPLE_FMT_FLT;
    ffmpeg::av_channel_layout_default(&m.audio->ch_layout, 2);
    m.audio->bit_rate = 192000;
    m.audio->time_base = AVRational{1, sampleRate};
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
        m.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = ffmpeg::avcodec_open2(m.audio, nullptr, nullptr);
    if (r < 0) {
        error = "the Opus encoder did not start: " + FilmAvError(r);
        return false;
    }
    ffmpeg::avcodec_parameters_from_context(m.audioStream->codecpar, m.audio);
    m.audioStream->time_base = m.audio->time_base;

    constexpr int BUFFER = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(ffmpeg::av_malloc(BUFFER));
    m.io = ffmpeg::avio_alloc_context(buffer, BUFFER, 1, &m.fd, nullptr, &WriteToFd, &SeekFd);
    m.format->pb = m.io;
    m.packet = ffmpeg::av_packet_alloc();
    m.picture = ffmpeg::av_frame_alloc();
    m.sound = ffmpeg::av_frame_alloc();
    m.picture->format = AV_PIX_FMT_YUV420P;
    m.picture->width = m.width;
    m.picture->height = m.height;
    m.sound->format = AV_SAMPLE_FMT_FLT;
    // frame_size is known only once the Opus encoder is open, and av_frame_get_buffer below needs
    // it to size the sound buffer.
    m.sound->nb_samples = m.audio->frame_size;
    m.sound->sample_rate = sampleRate;
    ffmpeg::av_channel_layout_copy(&m.sound->ch_layout, &m.audio->ch_layout);
    m.scale = ffmpeg::sws_getContext(width, height, AV_PIX_FMT_RGBA, m.width, m.height,
                                     AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m.io || !m.packet || !m.picture || !m.sound || !m.scale ||
        ffmpeg::av_frame_get_buffer(m.picture, 0) < 0 ||
        ffmpeg::av_frame_get_buffer(m.sound, 0) < 0) {
        error = "out of memory for the film";
        return false;
    }
    r = ffmpeg::avformat_write_header(m.format, nullptr);
    if (r < 0) {
        error = "cannot write the film '" + path + "': " + FilmAvError(r);
        return false;
    }
    return true;
}

bool FilmWriter::AddFrame(const uint8_t* rgba, std::string& error) {
    Impl& m = *_impl;
    // The encoder may still hold a reference to the last picture. The frame then gets a buffer of
    // its own, so scaling does not overwrite pixels that are still in use.
    if (ffmpeg::av_frame_make_writable(m.picture) < 0) {
        error = "out of memory for the film";
        return false;
    }
    const uint8_t* rows[] = {rgba};
    const int strides[] = {m.sourceWidth * 4};
    ffmpeg::sws_scale(m.scale, rows, strides, 0, m.height, m.picture->data, m.picture->linesize);
    m.picture->pts = m.frames++;
    return m.Encode(m.video, m.videoStream, m.picture, error);
}

bool FilmWriter::AddAudio(const float* samples, int frames, std::string& error) {
    Impl& m = *_impl;
    m.pending.insert(m.pending.end(), samples, samples + 2 * frames);
    const size_t whole = static_cast<size_t>(2 * m.audio->frame_size);
    size_t used = 0;
    // The encoder gets blocks of exactly frame_size samples per channel. At 960 a block is 1920
    // floats, so 2500 pending floats give one block and 580 wait for the next call.
    for (; m.pending.size() - used >= whole; used += whole) {
        if (ffmpeg::av_frame_make_writable(m.sound) < 0) return false;
        std::memcpy(m.sound->data[0], m.pending.data() + used, whole * sizeof(float));
        m.sound->pts = m.samples;
        m.samples += m.audio->frame_size;
        if (!m.Encode(m.audio, m.audioStream, m.sound, error)) return false;
    }
    m.pending.erase(m.pending.begin(), m.pending.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool FilmWriter::Finish(std::string& error) {
    Impl& m = *_impl;
    if (!m.pending.empty()) {  // the last sound, filled up with silence
        std::vector<float> silence(static_cast<size_t>(2 * m.audio->frame_size), 0.0f);
        // AddAudio leaves less than one block, so this completes exactly one: with blocks of 1920
        // floats and 500 pending, 1420 are missing, which is 710 samples per channel.
        size_t missing = silence.size() - m.pending.size() % silence.size();
        if (!AddAudio(silence.data(), static_cast<int>(missing / 2), error)) return false;
    }
    if (!m.Encode(m.video, m.videoStream, nullptr, error) ||
        !m.Encode(m.audio, m.audioStream, nullptr, error))
        return false;
    int r = ffmpeg::av_write_trailer(m.format);
    ffmpeg::avio_flush(m.io);
    // fsync comes before the rename, so that after a crash the final name does not stand for a
    // file whose data had not reached the disk.
    if (r < 0 || ::fsync(m.fd) != 0 || ::close(m.fd) != 0) {
        m.fd = -1;
        error = "cannot write the film '" + m.path + "'";
        return false;
    }
    m.fd = -1;
    if (::rename(m.temporary.c_str(), m.path.c_str()) != 0) {
        error = "cannot name the film '" + m.path + "': " + std::strerror(errno);
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
    // it.
    m.temporary.clear();
    return true;
}

#else

// unique_ptr needs a complete type where the destructor is defined, so this build has an Impl too.
struct FilmWriter::Impl {};
FilmWriter::FilmWriter() = default;
FilmWriter::~FilmWriter() = default;
bool FilmWriter::Open(const std::string&, int, int, int, int, std::string& error) {
    error = "this build has no FFmpeg: films cannot be written";
    return false;
}
bool FilmWriter::AddFrame(const uint8_t*, std::string& error) {
    error = "no film";
    return false;
}
bool FilmWriter::AddAudio(const float*, int, std::string& error) {
    error = "no film";
    return false;
}
bool FilmWriter::Finish(std::string& error) {
    error = "no film";
    return false;
}

#endif

}  // namespace engine
