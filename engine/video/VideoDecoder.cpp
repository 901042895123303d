/*
 * Demuxes a Matroska or WebM clip from memory and turns it into RGBA pictures and stereo float
 * samples. Open builds an Impl aside, ReadAll stores the video packets by timestamp and decodes
 * the sound on the way, and the Impl is kept only once the first picture has decoded. A frame
 * index is a position in both the packet list and the timestamp list, which ties FrameAt,
 * FrameTime and DecodeTo together. While nothing is open, the accessors return zeros, empty
 * vectors or a current frame of -1.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if RONDO_HAVE_FFMPEG
#include "engine/video/FFmpeg.h"
#endif

namespace engine {

#if RONDO_HAVE_FFMPEG

namespace {

// What a clip may hold: more than any intermission needs (a minute and a half at 30 fps, ten
// minutes of sound), far less than a small file of tiny packets could otherwise claim.
constexpr size_t MAX_VIDEO_PACKETS = 100000;
constexpr double MAX_SOUND_SECONDS = 600;
constexpr int MAX_PICTURE_SIDE = 4096;

// The containers we ship. Forcing the demuxer means no other one ever looks at the bytes:
// playlists, manifests, concat scripts and session descriptions, which name further files and
// network addresses, are never parsed.
constexpr const char* SHIPPED_FORMATS = "matroska,webm";

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg::av_strerror(code, text, sizeof text);
    return text;
}

// The file in memory, read by FFmpeg through a custom reader: no path or protocol of the
// content ever reaches FFmpeg's own file and network handling.
struct MemoryReader {
    std::string bytes;
    int64_t position = 0;

    // FFmpeg's read callback. A short count is allowed, but the end has to be AVERROR_EOF: with
    // 100 bytes, position 90 and a request for 64, this call copies 10 and the next one reports
    // the end.
    static int Read(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<MemoryReader*>(opaque);
        int64_t left = static_cast<int64_t>(self->bytes.size()) - self->position;
        if (left <= 0) return AVERROR_EOF;
        int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buffer, self->bytes.data() + self->position, static_cast<size_t>(n));
        self->position += n;
        return n;
    }
    // FFmpeg adds flag bits to whence: AVSEEK_SIZE asks for the length without a move, and the
    // mask of 3 leaves the plain SEEK_ value. A target equal to the size is allowed and makes the
    // next read report the end; one outside the buffer leaves the position unchanged.
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryReader*>(opaque);
        int64_t size = static_cast<int64_t>(self->bytes.size());
        if (whence & AVSEEK_SIZE) return size;
        int64_t base = (whence & 3) == SEEK_CUR   ? self->position
                       : (whence & 3) == SEEK_END ? size
                                                  : 0;
        int64_t to = base + offset;
        if (to < 0 || to > size) return AVERROR(EINVAL);
        self->position = to;
        return to;
    }
};

// Every nested open FFmpeg might attempt (a demuxer reaching for another file or URL) is
// refused: the clip is the one buffer we hand over, nothing else.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

// Owns the FFmpeg objects of one clip. FFmpeg keeps a pointer to `reader`, so an Impl must stay at
// its address; Open hands over the unique_ptr instead of moving the contents.
struct VideoDecoder::Impl {
    MemoryReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    double timeBase = 0;
    double rate = 0;
    int64_t startPts = 0;
    std::vector<AVPacket*> packets;  // video, in presentation order
    std::vector<int64_t> pts;        // of each frame, from the first one's
    std::vector<float> audio;
    std::vector<uint8_t> rgba;
    size_t nextPacket = 0;  // the next packet to send to the decoder
    int64_t current = -1;   // the frame whose picture `rgba` holds
    int64_t decoded = -1;   // the last frame the decoder returned
    int64_t pictures = 0;
    bool draining = false;

    ~Impl() {
        for (AVPacket*& p : packets) ffmpeg::av_packet_free(&p);
        ffmpeg::av_frame_free(&frame);
        ffmpeg::sws_freeContext(scaler);
        ffmpeg::avcodec_free_context(&video);
        ffmpeg::avcodec_free_context(&sound);
        // The custom I/O flag keeps avformat_close_input from freeing io, so that happens after
        // it. The buffer is taken from io because FFmpeg may have replaced the one Open allocated.
        ffmpeg::avformat_close_input(&format);
        if (io) ffmpeg::av_freep(&io->buffer);
        ffmpeg::avio_context_free(&io);
    }

    bool OpenCodec(int stream, AVCodecContext*& context, std::string& error) {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* codec = ffmpeg::avcodec_find_decoder(par->codec_id);
        if (!codec) {
            error = std::string("no decoder for ") + ffmpeg::avcodec_get_name(par->codec_id);
            return false;
        }
        context = ffmpeg::avcodec_alloc_context3(codec);
        if (!context || ffmpeg::avcodec_parameters_to_context(context, par) < 0) {
            error = "cannot set up the decoder";
            return false;
        }
        // One thread: pictures come out one per packet, in order, the same on every machine.
        context->thread_count = 1;
        int r = ffmpeg::avcodec_open2(context, codec, nullptr);
        if (r < 0) {
            error = "cannot open the decoder (" + AvError(r) + ")";
            return false;
        }
        return true;
    }

    // Appends the sound of one packet to `audio`; a null packet drains the decoder. It decodes
    // into the same `frame` that DecodeTo uses later, so Open allocates that before ReadAll.
    void DecodeSound(AVPacket* packet, SwrContext* resampler, int audioRate) {
        if (ffmpeg::avcodec_send_packet(sound, packet) < 0) return;
        // Counted in floats, two per sample: at 48000 Hz, 600 x 48000 x 2 = 57,600,000. A block
        // that would go past this is dropped, but still taken out of the decoder.
        const auto budget = static_cast<size_t>(MAX_SOUND_SECONDS * audioRate) * 2;
        while (ffmpeg::avcodec_receive_frame(sound, frame) == 0) {
            // This is an upper bound. `audio` grows by that much and is then cut to what
            // swr_convert really wrote, or back to its old size on an error.
            int out = ffmpeg::swr_get_out_samples(resampler, frame->nb_samples);
            if (out <= 0 || audio.size() + static_cast<size_t>(out) * 2 > budget) continue;
            size_t at = audio.size();
            audio.resize(at + static_cast<size_t>(out) * 2);
            uint8_t* dst = reinterpret_cast<uint8_t*>(audio.data() + at);
            int got = ffmpeg::swr_convert(resampler, &dst, out,
                                          const_cast<const uint8_t**>(frame->extended_data),
                                          frame->nb_samples);
            audio.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
        }
        (void)audioRate;
    }

    bool ReadAll(int audioRate, std::string& error) {
        AVPacket* packet = ffmpeg::av_packet_alloc();
        SwrContext* resampler = nullptr;
        if (sound) {
            AVChannelLayout stereo;
            ffmpeg::av_channel_layout_default(&stereo, 2);
            if (ffmpeg::swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audioRate,
                                            &sound->ch_layout, sound->sample_fmt,
                                            sound->sample_rate, 0, nullptr) < 0 ||
                ffmpeg::swr_init(resampler) < 0) {
                // Without a resampler the clip opens as silent instead of failing: once `sound` is
                // null, the code below skips its packets and the final drain.
                ffmpeg::swr_free(&resampler);
                ffmpeg::avcodec_free_context(&sound);
            }
        }
        int r;
        while ((r = ffmpeg::av_read_frame(format, packet)) >= 0) {
            if (packet->stream_index == videoStream) {
                if (packets.size() >= MAX_VIDEO_PACKETS) {
                    ffmpeg::av_packet_unref(packet);
                    ffmpeg::av_packet_free(&packet);
                    ffmpeg::swr_free(&resampler);
                    error = "the video has more than " + std::to_string(MAX_VIDEO_PACKETS) +
                            " pictures";
                    return false;
                }
                packets.push_back(ffmpeg::av_packet_clone(packet));
            } else if (packet->stream_index == audioStream && sound) {
                DecodeSound(packet, resampler, audioRate);
            }
            ffmpeg::av_packet_unref(packet);
        }
        if (sound) {
            // Two stages still hold samples at the end. The null packet empties the decoder into
            // the resampler, and only then can a convert without input empty the resampler.
            DecodeSound(nullptr, resampler, audioRate);
            int out = ffmpeg::swr_get_out_samples(resampler, 0);
            if (out > 0) {
                size_t at = audio.size();
                audio.resize(at + static_cast<size_t>(out) * 2);
                uint8_t* dst = reinterpret_cast<uint8_t*>(audio.data() + at);
                int got = ffmpeg::swr_convert(resampler, &dst, out, nullptr, 0);
                audio.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
            }
        }
        ffmpeg::swr_free(&resampler);
        ffmpeg::av_packet_free(&packet);
        if (r != AVERROR_EOF) {
            error = "the file is damaged (" + AvError(r) + ")";
            return false;
        }
        if (packets.empty()) {
            error = "the video stream has no pictures";
            return false;
        }
        // From here on, index i names the same frame in `packets` and `pts`. Timestamps 40, 73 and
        // 107 give a startPts of 40 and pts of 0, 33 and 67.
        std::stable_sort(packets.begin(), packets.end(),
                         [](const AVPacket* a, const AVPacket* b) { return a->pts < b->pts; });
        startPts = packets.front()->pts == AV_NOPTS_VALUE ? 0 : packets.front()->pts;
        for (size_t i = 0; i < packets.size(); ++i) {
            int64_t p = packets[i]->pts;
            pts.push_back(p == AV_NOPTS_VALUE ? static_cast<int64_t>(i) : p - startPts);
        }
        return true;
    }

    // Finds the first frame whose pts is at or after the given time, or the last frame if there is
    // none. With startPts 40 and pts 0, 33, 67, timestamp 73 becomes 33 and gives index 1. In a
    // clip without timestamps ReadAll uses indexes as pts, so decoded + 1 finds the next frame.
    int64_t IndexOfPts(int64_t framePts) const {
        int64_t rel = framePts == AV_NOPTS_VALUE ? decoded + 1 : framePts - startPts;
        auto it = std::lower_bound(pts.begin(), pts.end(), rel);
        if (it == pts.end()) return static_cast<int64_t>(pts.size()) - 1;
        return it - pts.begin();
    }

    void Convert() {
        int w = video->width, h = video->height;
        scaler = ffmpeg::sws_getCachedContext(
            scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
            SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return;
        rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        uint8_t* dst[1] = {rgba.data()};
        int stride[1] = {w * 4};
        ffmpeg::sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, stride);
    }

    // The packet comes from KeyBefore, since after the flush the decoder has no earlier pictures
    // to refer to. Setting `decoded` to packet - 1 makes the next picture count as `packet`; the
    // flush also lets a drained decoder take input again.
    void Restart(size_t packet) {
        ffmpeg::avcodec_flush_buffers(video);
        nextPacket = packet;
        decoded = static_cast<int64_t>(packet) - 1;
        draining = false;
    }

    // The key frame at or before `index`.
    size_t KeyBefore(int64_t index) const {
        for (int64_t i = std::min<int64_t>(index, static_cast<int64_t>(packets.size()) - 1); i > 0;
             --i)
            if (packets[static_cast<size_t>(i)]->flags & AV_PKT_FLAG_KEY)
                return static_cast<size_t>(i);
        return 0;
    }

    // Progress is kept between calls, so repeating a call goes on where it stopped. After Open, on
    // a clip whose only key frame is the first, DecodeTo(10, 4) decodes 1 to 4 and returns false,
    // then 5 to 8, and the third call decodes 9 and 10 and returns true.
    bool DecodeTo(int64_t index, int budget) {
        int64_t last = static_cast<int64_t>(packets.size()) - 1;
        index = std::clamp<int64_t>(index, 0, last);
        if (index == current) return true;
        // With key frames at 0, 30 and 60 and `decoded` at 20, index 25 just decodes on, index 31
        // restarts at 30 because 30 is past 21, and index 10 restarts at 0. A key frame at decoded
        // + 1 comes next anyway and needs no flush.
        size_t key = KeyBefore(index);
        // Backwards, or past a key frame further on: start again from the key frame.
        if (index < decoded || static_cast<int64_t>(key) > decoded + 1) Restart(key);
        int used = 0;
        while (decoded < index) {
            if (budget > 0 && used >= budget) return false;
            int r = ffmpeg::avcodec_receive_frame(video, frame);
            if (r == AVERROR(EAGAIN)) {
                // The decoder wants input. After the last packet, one null packet brings out the
                // pictures it still holds; if it asks again after that, there is nothing left to
                // send.
                if (nextPacket < packets.size()) {
                    ffmpeg::avcodec_send_packet(video, packets[nextPacket++]);
                } else if (!draining) {
                    ffmpeg::avcodec_send_packet(video, nullptr);
                    draining = true;
                } else {
                    break;
                }
                continue;
            }
            if (r < 0) break;  // the end, or a picture that does not decode: keep the last one
            ++used;
            ++pictures;
            // Each picture counts as at least one step, even when timestamps repeat, so the loop
            // moves on: with pts 0, 33, 33 the third picture is looked up as 1 but counted as 2.
            decoded = std::max(decoded + 1, IndexOfPts(frame->best_effort_timestamp));
            // Pictures before the target serve only as references for later ones, so they are not
            // converted to RGBA.
            if (decoded >= index) {
                Convert();
                current = decoded;
            }
            ffmpeg::av_frame_unref(frame);
        }
        if (current != index && decoded >= index) current = index;
        return current == index || decoded >= last;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Available() {
    return true;
}

bool VideoDecoder::Open(std::string bytes, int audioRate, std::string& error) {
    // The old clip goes first, so a failed Open leaves the decoder closed. The new one grows in a
    // local Impl, whose destructor cleans up at each early return.
    _impl.reset();
    if (!ffmpeg::Load(error)) return false;
    // The caller reports failures in one line of its own; FFmpeg's chatter stays out of the log.
    ffmpeg::av_log_set_level(AV_LOG_QUIET);
    auto impl = std::make_unique<Impl>();
    impl->reader.bytes = std::move(bytes);
    constexpr int BUFFER = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(ffmpeg::av_malloc(BUFFER));
    impl->io = ffmpeg::avio_alloc_context(buffer, BUFFER, 0, &impl->reader, &MemoryReader::Read,
                                          nullptr, &MemoryReader::Seek);
    impl->format = ffmpeg::avformat_alloc_context();
    if (!impl->io || !impl->format) {
        error = "out of memory";
        return false;
    }
    impl->format->pb = impl->io;
    impl->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    impl->format->io_open = &RefuseNestedOpen;
    const AVInputFormat* matroska = ffmpeg::av_find_input_format("matroska");
    if (!matroska) {
        error = "this build has no Matroska reader";
        return false;
    }
    // An empty protocol list allows none: not even "file" can be reached from inside the clip.
    AVDictionary* options = nullptr;
    ffmpeg::av_dict_set(&options, "format_whitelist", SHIPPED_FORMATS, 0);
    ffmpeg::av_dict_set(&options, "protocol_whitelist", "", 0);
    int r = ffmpeg::avformat_open_input(&impl->format, nullptr, matroska, &options);
    ffmpeg::av_dict_free(&options);
    if (r < 0) {
        impl->format = nullptr;  // freed by FFmpeg on failure
        error = "not a video file (" + AvError(r) + ")";
        return false;
    }
    r = ffmpeg::avformat_find_stream_info(impl->format, nullptr);
    if (r < 0) {
        error = "cannot read the streams (" + AvError(r) + ")";
        return false;
    }
    impl->videoStream =
        ffmpeg::av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->videoStream < 0) {
        error = "the file has no video stream";
        return false;
    }
    const AVCodecParameters* picture = impl->format->streams[impl->videoStream]->codecpar;
    if (picture->width <= 0 || picture->height <= 0 || picture->width > MAX_PICTURE_SIDE ||
        picture->height > MAX_PICTURE_SIDE) {
        error = "the picture size is not supported";
        return false;
    }
    if (!impl->OpenCodec(impl->videoStream, impl->video, error)) return false;
    impl->audioStream = ffmpeg::av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1,
                                                    impl->videoStream, nullptr, 0);
    if (impl->audioStream >= 0) {
        // Sound is optional: if its decoder does not open, the reason is dropped and the clip
        // opens as silent.
        std::string soundError;
        if (!impl->OpenCodec(impl->audioStream, impl->sound, soundError))
            ffmpeg::avcodec_free_context(&impl->sound);
    }
    AVStream* stream = impl->format->streams[impl->videoStream];
    impl->timeBase = av_q2d(stream->time_base);
    // The average rate comes first, then the stream's base rate, and 30 if neither is usable. It
    // must not stay 0, because FrameTime and length divide by it.
    AVRational fr = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    impl->rate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 0;
    impl->frame = ffmpeg::av_frame_alloc();
    if (!impl->ReadAll(audioRate, error)) return false;
    if (impl->rate <= 0) impl->rate = 30;
    // Convert sizes its buffer from the codec context, not from the container values checked
    // above, so these are checked as well. At the limit a picture takes 4096 x 4096 x 4 =
    // 67,108,864 bytes.
    if (impl->video->width <= 0 || impl->video->height <= 0 ||
        impl->video->width > MAX_PICTURE_SIDE || impl->video->height > MAX_PICTURE_SIDE) {
        error = "the picture size is not supported";
        return false;
    }
    // A budget of 0 means no limit, so rgba() already holds the first picture when Open returns
    // true.
    impl->DecodeTo(0, 0);
    if (impl->current != 0) {
        error = "the first picture does not decode";
        return false;
    }
    _impl = std::move(impl);
    return true;
}

bool VideoDecoder::isOpen() const {
    return _impl != nullptr;
}
int VideoDecoder::width() const {
    return _impl ? _impl->video->width : 0;
}
int VideoDecoder::height() const {
    return _impl ? _impl->video->height : 0;
}
double VideoDecoder::frameRate() const {
    return _impl ? _impl->rate : 0;
}
int64_t VideoDecoder::frameCount() const {
    return _impl ? static_cast<int64_t>(_impl->packets.size()) : 0;
}

double VideoDecoder::FrameTime(int64_t index) const {
    if (!_impl || _impl->pts.empty()) return 0;
    int64_t last = frameCount() - 1;
    // Past the end, time runs on at the frame rate: at 25 fps with the last frame at 3.96 s, index
    // last + 2 gives 4.04 s.
    if (index > last) return FrameTime(last) + (static_cast<double>(index - last)) / _impl->rate;
    if (index < 0) return 0;
    return static_cast<double>(_impl->pts[static_cast<size_t>(index)]) * _impl->timeBase;
}

double VideoDecoder::length() const {
    return _impl ? FrameTime(frameCount() - 1) + 1.0 / _impl->rate : 0;
}

int64_t VideoDecoder::FrameAt(double seconds) const {
    // The negated test also sends NaN to frame 0.
    if (!_impl || _impl->pts.empty() || !(seconds > 0)) return 0;
    // To the nearest tick: containers round frame times to their time base (WebM: 1 ms), so a
    // time computed as frame / rate must land on that frame.
    auto ticks = static_cast<int64_t>(std::floor(seconds / _impl->timeBase + 0.5));
    // upper_bound finds the first frame that starts later, and the one before it is showing. With
    // pts 0, 33, 67 in milliseconds, 2 / 30 s is 66.7 ticks, rounds to 67 and gives frame 2; cut
    // to 66 it would give frame 1. A time past the end gives the last frame.
    auto it = std::upper_bound(_impl->pts.begin(), _impl->pts.end(), ticks);
    return std::max<int64_t>(0, (it - _impl->pts.begin()) - 1);
}

// The reference points into the open clip and is valid until the next Open or the decoder's
// destruction.
const std::vector<float>& VideoDecoder::audio() const {
    static const std::vector<float> none;
    return _impl ? _impl->audio : none;
}

bool VideoDecoder::DecodeTo(int64_t index, int budget) {
    return _impl && _impl->DecodeTo(index, budget);
}

int64_t VideoDecoder::currentFrame() const {
    return _impl ? _impl->current : -1;
}

const std::vector<uint8_t>& VideoDecoder::rgba() const {
    static const std::vector<uint8_t> none;
    return _impl ? _impl->rgba : none;
}

// Includes pictures decoded only on the way to a target, and those decoded again after a restart.
int64_t VideoDecoder::decodedPictures() const {
    return _impl ? _impl->pictures : 0;
}

#else  // no FFmpeg in this build

// Empty but complete, as the unique_ptr member's destructor requires.
struct VideoDecoder::Impl {};
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;
bool VideoDecoder::Available() {
    return false;
}
// No clip can be opened here, so the stubs below answer as a closed decoder does.
bool VideoDecoder::Open(std::string, int, std::string& error) {
    error = "this build decodes no video";
    return false;
}
bool VideoDecoder::isOpen() const {
    return false;
}
int VideoDecoder::width() const {
    return 0;
}
int VideoDecoder::height() const {
    return 0;
}
double VideoDecoder::frameRate() const {
    return 0;
}
int64_t VideoDecoder::frameCount() const {
    return 0;
}
double VideoDecoder::FrameTime(int64_t) const {
    return 0;
}
double VideoDecoder::length() const {
    return 0;
}
int64_t VideoDecoder::FrameAt(double) const {
    return 0;
}
const std::vector<float>& VideoDecoder::audio() const {
    static const std::vector<float> none;
    return none;
}
bool VideoDecoder::DecodeTo(int64_t, int) {
    return false;
}
int64_t VideoDecoder::currentFrame() const {
    return -1;
}
const std::vector<uint8_t>& VideoDecoder::rgba() const {
    static const std::vector<uint8_t> none;
    return none;
}
int64_t VideoDecoder::decodedPictures() const {
    return 0;
}

#endif

}  // namespace engine
