// The pull-model movie writer with a fake delegate: frames pulled and skipped, streams ended and cancelled,
// reports on the main thread, real movies read back with ffprobe, and the failures that must leave no file.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "app/media/VideoAssetReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/CMovieAtoms.h"
#include "foundation/CLog.h"
#include "foundation/CMainThread.h"
#include "foundation/CMovieFile.h"
#include "foundation/QVVideoRecorder.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "testsupport/FilesOfTheWriting.h"

namespace {

using dabwork::testing::Probe;
using dabwork::testing::ReadBytes;
using dabwork::testing::RunFfmpeg;
using dabwork::testing::ToneTrack;
using QV::Foundation::CLogCapture;
using QV::Foundation::CMainThread;
using QV::Foundation::CMovieAtoms;
using QV::Foundation::CMovieFile;
using QV::Foundation::CTimedMetadataKeys;
using QV::Foundation::QVAudioPacketFormat;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVMetadataItem;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::QVVideoRecorder;
using QV::Foundation::QVVideoRecorderDelegate;
using QV::Foundation::VideoRecorderFrameRequest;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The coded sound packets of a movie's first audio track, as a source movie's reader hands them over.
std::vector<QVAudioSample> ReadSoundPackets(const std::string& path) {
  std::vector<QVAudioSample> packets;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return packets;
  const int index = avformat_find_stream_info(format, nullptr) >= 0
                        ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                        : -1;
  if (index >= 0) {
    const AVStream* stream = format->streams[index];
    const AVCodecParameters& p = *stream->codecpar;
    auto coded = std::make_shared<QVAudioPacketFormat>();
    coded->codec = avcodec_get_name(p.codec_id);
    coded->sampleRate = p.sample_rate;
    coded->channels = p.ch_layout.nb_channels;
    coded->frameSize = p.frame_size;
    coded->blockAlign = p.block_align;
    coded->bitsPerCodedSample = p.bits_per_coded_sample;
    coded->bitRate = p.bit_rate;
    coded->extradata.assign(p.extradata, p.extradata + p.extradata_size);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
        QVAudioSample sample;
        sample.packetFormat = coded;
        sample.packet.assign(packet->data, packet->data + packet->size);
        sample.presentationTime = QVRecorderTime::Make(packet->pts * stream->time_base.num, stream->time_base.den);
        sample.duration = QVRecorderTime::Make(packet->duration * stream->time_base.num, stream->time_base.den);
        packets.push_back(std::move(sample));
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return packets;
}

// A source movie of sourceFrames frames at sourceRate frames a second (time scale 600), painted into the
// lent buffer, with an optional 440 Hz tone and a metadata sample a frame. When the output rate is lower,
// frames that come too soon are skipped; after the source, drainFrames more frames come out of the
// painting's pipeline before the stream ends.
class FakeMovie : public QVVideoRecorderDelegate {
public:
  int sourceFrames = 10;
  int sourceRate = 30;
  int outputRate = 30;
  int drainFrames = 0;
  bool audio = false;
  bool metadata = false;
  // Calls recorder->cancel() while drawing this frame (-1: never).
  int cancelAtFrame = -1;
  // Gives this frame the previous frame's time (-1: never).
  int repeatTimeAtFrame = -1;
  bool deliverFirst = true;
  // The time scale announced before the first frame (0: none).
  int expectedTimeScale = 0;
  // How long drawing a frame takes, as a painting does.
  int drawMilliseconds = 0;
  QVVideoRecorder* recorder = nullptr;
  // Coded sound handed over packet by packet instead of the tone (with audio set).
  std::vector<QVAudioSample> soundPackets;

  // What happened.
  int videoCalls = 0;
  int framesAppendedByUs = 0;
  int skips = 0;
  int offMainCalls = 0;
  bool sameBufferAfterEverySkip = true;
  int willFinish = 0;
  int didFinish = 0;
  int didFail = 0;
  std::string finishedPath;
  std::string failure;
  std::vector<std::string> order;

  bool doesHaveAudio() override { return audio; }
  bool doesHaveMetadata() override { return metadata; }
  int expectedVideoTimeScale() override { return expectedTimeScale; }

  void getVideoFrame(VideoRecorderFrameRequest* request) override {
    Check();
    if (drawMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(drawMilliseconds));
    const int call = videoCalls++;
    if (call == 0 && !deliverFirst) return;
    if (m_skipped && request->baseAddress != m_skipAddress) sameBufferAfterEverySkip = false;
    if (cancelAtFrame == call && recorder != nullptr) recorder->cancel();
    if (m_next >= sourceFrames + drainFrames) {
      request->delivered = false;
      return;
    }
    const int frame = m_next++;
    const std::int64_t time = std::int64_t(frame) * 600 / sourceRate;
    // Too soon for the output rate: taken but skipped.
    if (frame < sourceFrames && time < m_due) {
      request->delivered = true;
      request->skip = true;
      m_skipped = true;
      m_skipAddress = request->baseAddress;
      ++skips;
      return;
    }
    m_due = time + 600 / outputRate;
    m_skipped = false;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = request->baseAddress + std::size_t(y) * request->bytesPerRow + std::size_t(x) * 4;
        p[0] = std::uint8_t(x * 4);
        p[1] = std::uint8_t(y * 5);
        p[2] = std::uint8_t(frame * 20);
        p[3] = 255;
      }
    request->time = QVRecorderTime::Make(call == repeatTimeAtFrame ? m_lastTime : time, 600);
    m_lastTime = time;
    request->delivered = true;
    request->skip = false;
    ++framesAppendedByUs;
  }

  void getAudioSample(std::unique_ptr<QVAudioSample>* slot) override {
    Check();
    if (!soundPackets.empty()) {
      if (m_packetAt < soundPackets.size()) *slot = std::make_unique<QVAudioSample>(soundPackets[m_packetAt++]);
      return;
    }
    m_tone.next(int(std::int64_t(ToneTrack::kSampleRate) * sourceFrames / sourceRate), slot);
  }

  void getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) override {
    Check();
    if (m_metadataAt >= sourceFrames) return;
    auto sample = std::make_unique<QVMetadataSample>();
    sample->presentationTime = QVRecorderTime::Make(std::int64_t(m_metadataAt) * 600 / sourceRate, 600);
    sample->duration = QVRecorderTime::Make(600 / sourceRate, 600);
    sample->items = {{"mdta/com.example.focus", std::to_string(m_metadataAt)}};
    if (m_metadataAt % 2 == 1) sample->items.push_back({"udta/face", std::string("\0\1", 2), QVMetadataItem::kBinary});
    ++m_metadataAt;
    *slot = std::move(sample);
  }

  void willFinishRecording() override {
    Check();
    ++willFinish;
    order.push_back("will");
  }
  void didFinishRecording(const std::string& path) override {
    Check();
    ++didFinish;
    finishedPath = path;
    order.push_back("did");
  }
  void didFailRecording(const std::string& reason) override {
    Check();
    ++didFail;
    failure = reason;
    order.push_back("fail");
  }

  bool Reported() const { return didFinish + didFail > 0; }

private:
  void Check() {
    if (!CMainThread::IsMainThread()) ++offMainCalls;
  }

  int m_next = 0;
  std::int64_t m_due = 0;
  std::int64_t m_lastTime = 0;
  bool m_skipped = false;
  std::uint8_t* m_skipAddress = nullptr;
  ToneTrack m_tone;
  std::size_t m_packetAt = 0;
  int m_metadataAt = 0;
};

class VideoRecorderTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }

  std::string MoviePath() const { return m_folder.filePath("Movie.mov").toStdString(); }

  // Turns the main queue until the movie is reported. The limit only guards against a hang.
  static bool WaitForReport(const FakeMovie& movie) {
    return tk::MainQueue::spinUntil([&] { return movie.Reported(); }, std::chrono::seconds(60));
  }

  // Whether any file is left in the test's folder.
  bool FolderIsEmpty() const {
    return std::filesystem::is_empty(std::filesystem::path(m_folder.path().toStdString()));
  }

  QTemporaryDir m_folder;
};

TEST_F(VideoRecorderTest, WritesEachFormatWithItsSoundThatFfprobeReads) {
  struct sCase {
    const char* format;
    const char* codec;
  };
  for (const sCase& c : {sCase{"", "h264"}, sCase{"hevc", "hevc"}, sCase{"prores", "prores"}}) {
    SCOPED_TRACE(c.codec);
    FakeMovie movie;
    movie.audio = true;
    QVVideoRecorder recorder(&movie, MoviePath());
    ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, c.format));
    EXPECT_TRUE(recorder.isWriting());
    ASSERT_TRUE(WaitForReport(movie));
    EXPECT_FALSE(recorder.isWriting());
    EXPECT_EQ(movie.didFail, 0) << movie.failure;
    ASSERT_EQ(movie.didFinish, 1);
    EXPECT_EQ(movie.willFinish, 1);
    EXPECT_EQ(movie.order, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(movie.offMainCalls, 0);
    EXPECT_EQ(movie.finishedPath, recorder.filename());
    // ffprobe answers in its own order of the entries.
    EXPECT_EQ(Probe(movie.finishedPath, "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames"),
              std::string(c.codec) + ",64,48,30/1,10");
    EXPECT_EQ(Probe(movie.finishedPath, "v:0", "color_transfer"), "iec61966-2-1");
    EXPECT_EQ(Probe(movie.finishedPath, "a:0", "codec_name,sample_rate,channels"), "aac,44100,1");
    EXPECT_EQ(QV::Testing::FilesOfTheWriting(movie.finishedPath), std::vector<std::string>{});
  }
}

TEST_F(VideoRecorderTest, PullsFramesAsTheDelegateGivesThem) {
  struct sCase {
    const char* name;
    int sourceRate, outputRate, drain;
    bool metadata;
    int frames, skips;
    const char* rate;
  };
  const sCase cases[] = {
      // Every other frame of a 30 fps source is skipped for a 15 fps movie, and the buffer is kept.
      {"30 to 15 fps", 30, 15, 0, false, 5, 5, "15/1"},
      // Frames still in the painting's pipeline come out after the source has ended.
      {"drain", 30, 30, 2, false, 12, 0, "30/1"},
      // Metadata is pulled to its end and written as a timed-metadata track.
      {"with metadata", 30, 30, 0, true, 10, 0, "30/1"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMovie movie;
    movie.sourceRate = c.sourceRate;
    movie.outputRate = c.outputRate;
    movie.drainFrames = c.drain;
    movie.metadata = c.metadata;
    QVVideoRecorder recorder(&movie, MoviePath());
    ASSERT_TRUE(recorder.startWithFrameRate(c.outputRate, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    ASSERT_TRUE(WaitForReport(movie));
    ASSERT_EQ(movie.didFinish, 1) << movie.failure;
    EXPECT_EQ(movie.skips, c.skips);
    EXPECT_TRUE(movie.sameBufferAfterEverySkip);
    EXPECT_EQ(movie.framesAppendedByUs, c.frames);
    EXPECT_EQ(Probe(movie.finishedPath, "v:0", "r_frame_rate,nb_read_frames"),
              std::string(c.rate) + "," + std::to_string(c.frames));
    EXPECT_EQ(Probe(movie.finishedPath, "d:0", "codec_type,codec_tag_string,nb_frames"),
              c.metadata ? "data,mebx,10" : "");
    // Each frame is encoded while the next is drawn into the other buffer: the movie holds every frame once,
    // in order (red is 20 × the source frame's number).
    auto reader = VideoAssetReader::open(movie.finishedPath, false);
    ASSERT_NE(reader, nullptr);
    VideoAssetReader::Frame frame;
    std::vector<int> reds;
    while (reader->copyNextVideoFrame(frame)) reds.push_back(frame.pixels[std::size_t(kHeight / 2) * frame.bytesPerRow + 2]);
    ASSERT_EQ(int(reds.size()), c.frames);
    const int step = 20 * (c.sourceRate / c.outputRate);
    for (std::size_t i = 0; i < reds.size(); ++i) EXPECT_NEAR(reds[i], int(i) * step, 6) << i;
  }
}

// Reads back what a written movie's timed-metadata track holds: its keys and every sample's items.
void ReadWrittenMetadata(const std::string& moviePath, const std::string& samplesPath, CTimedMetadataKeys& keys,
                         std::vector<QVMetadataItem>& items) {
  const std::vector<std::uint8_t> movie = ReadBytes(moviePath);
  const std::string text(movie.begin(), movie.end());
  const std::size_t at = text.find("mebx");
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, 4u);
  const std::uint8_t* entry = movie.data() + at - 4;
  const std::size_t size = (std::size_t(entry[0]) << 24) | (std::size_t(entry[1]) << 16) |
                           (std::size_t(entry[2]) << 8) | std::size_t(entry[3]);
  ASSERT_LE(at - 4 + size, movie.size());
  std::string error;
  ASSERT_TRUE(CMovieAtoms::ReadMetadataSampleEntry(entry, size, keys, &error)) << error;
  // The samples one after another: each is a run of item boxes, so together they read as one.
  ASSERT_TRUE(RunFfmpeg({"-i", moviePath, "-map", "0:d:0", "-c", "copy", "-f", "data", samplesPath}));
  const std::vector<std::uint8_t> samples = ReadBytes(samplesPath);
  ASSERT_TRUE(CMovieAtoms::ReadMetadataSample(samples.data(), samples.size(), keys, items, &error)) << error;
}

TEST_F(VideoRecorderTest, WritesTheTimedMetadataSamplesItIsGiven) {
  FakeMovie movie;
  movie.metadata = true;
  movie.audio = true;
  movie.sourceFrames = 4;
  QVVideoRecorder recorder(&movie, MoviePath());
  ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  ASSERT_TRUE(WaitForReport(movie));
  ASSERT_EQ(movie.didFinish, 1) << movie.failure;
  EXPECT_EQ(Probe(movie.finishedPath, "d:0", "codec_type,codec_tag_string,nb_frames"), "data,mebx,4");
  // The sample times are the source's: a thirtieth of a second apart from the start.
  EXPECT_EQ(Probe(movie.finishedPath, "d:0", "time_base,start_time"), "1/600,0.000000");
  EXPECT_EQ(Probe(movie.finishedPath, "a:0", "codec_name"), "aac");
  // The rewrite of the track's description left no file of its own behind.
  EXPECT_EQ(QV::Testing::FilesOfTheWriting(movie.finishedPath), std::vector<std::string>{});
  CTimedMetadataKeys keys;
  std::vector<QVMetadataItem> items;
  ReadWrittenMetadata(movie.finishedPath, m_folder.filePath("samples.bin").toStdString(), keys, items);
  EXPECT_EQ(keys.Keys(), (std::vector<CTimedMetadataKeys::sKey>{
                             {QV::Foundation::FourCC("mdta"), "com.example.focus", QVMetadataItem::kUTF8},
                             {QV::Foundation::FourCC("udta"), "face", QVMetadataItem::kBinary}}));
  const std::string face("\0\1", 2);
  EXPECT_EQ(items, (std::vector<QVMetadataItem>{{"com.example.focus", "0"},
                                                {"com.example.focus", "1"},
                                                {"udta/face", face, QVMetadataItem::kBinary},
                                                {"com.example.focus", "2"},
                                                {"com.example.focus", "3"},
                                                {"udta/face", face, QVMetadataItem::kBinary}}));
}

TEST_F(VideoRecorderTest, PassesTheSourcesSoundThroughUnchanged) {
  struct sCase {
    const char* codec;
    const char* rate;
    const char* channels;
  };
  for (const sCase& c : {sCase{"aac", "48000", "2"}, sCase{"ac3", "48000", "2"}, sCase{"alac", "44100", "1"},
                         sCase{"pcm_s16le", "22050", "1"}}) {
    SCOPED_TRACE(c.codec);
    const std::string source = m_folder.filePath(QString("source-%1.mov").arg(c.codec)).toStdString();
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", std::string("sine=frequency=440:duration=0.5:sample_rate=") + c.rate,
                           "-ac", c.channels, "-c:a", c.codec, source}));
    FakeMovie movie;
    movie.audio = true;
    movie.sourceFrames = 15;
    movie.soundPackets = ReadSoundPackets(source);
    ASSERT_FALSE(movie.soundPackets.empty());
    QVVideoRecorder recorder(&movie, MoviePath());
    ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    ASSERT_TRUE(WaitForReport(movie));
    ASSERT_EQ(movie.didFinish, 1) << movie.failure;
    const std::string codecLine = std::string(c.codec) + "," + c.rate + "," + c.channels;
    EXPECT_EQ(Probe(source, "a:0", "codec_name,sample_rate,channels"), codecLine);
    EXPECT_EQ(Probe(movie.finishedPath, "a:0", "codec_name,sample_rate,channels"), codecLine);
    // A codec's priming stays before the start, as in the source, and the picture starts at zero.
    EXPECT_EQ(Probe(movie.finishedPath, "a:0", "start_time"), Probe(source, "a:0", "start_time"));
    EXPECT_EQ(Probe(movie.finishedPath, "v:0", "start_time"), "0.000000");
    // The packets are the source's, byte for byte.
    const std::string sourceSound = m_folder.filePath("source.sound").toStdString();
    const std::string writtenSound = m_folder.filePath("written.sound").toStdString();
    ASSERT_TRUE(RunFfmpeg({"-i", source, "-map", "0:a:0", "-c", "copy", "-f", "data", sourceSound}));
    ASSERT_TRUE(RunFfmpeg({"-i", movie.finishedPath, "-map", "0:a:0", "-c", "copy", "-f", "data", writtenSound}));
    EXPECT_EQ(ReadBytes(writtenSound), ReadBytes(sourceSound));
    EXPECT_FALSE(ReadBytes(writtenSound).empty());
  }
}

TEST_F(VideoRecorderTest, SoundThatChangesItsCodingMidwayFailsTheMovieAndLeavesNoFile) {
  const std::string source = m_folder.filePath("source.mov").toStdString();
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-c:a", "aac", source}));
  FakeMovie movie;
  movie.audio = true;
  movie.soundPackets = ReadSoundPackets(source);
  ASSERT_GT(movie.soundPackets.size(), 3u);
  // The third packet claims another coding.
  auto other = std::make_shared<QVAudioPacketFormat>(*movie.soundPackets[2].packetFormat);
  other->codec = "mp3";
  movie.soundPackets[2].packetFormat = other;
  QVVideoRecorder recorder(&movie, MoviePath());
  CLogCapture log;
  ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  ASSERT_TRUE(WaitForReport(movie));
  EXPECT_EQ(movie.didFail, 1);
  EXPECT_EQ(movie.failure, "the sound changes its coding");
  EXPECT_FALSE(std::filesystem::exists(recorder.filename()));
  EXPECT_EQ(QV::Testing::FilesOfTheWriting(recorder.filename()), std::vector<std::string>{});
}

TEST_F(VideoRecorderTest, CancelEndsEveryStreamWithOneCompletion) {
  FakeMovie movie;
  movie.audio = true;
  movie.cancelAtFrame = 4;
  QVVideoRecorder recorder(&movie, MoviePath());
  movie.recorder = &recorder;
  ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  ASSERT_TRUE(WaitForReport(movie));
  // Let anything else that might come, come.
  tk::MainQueue::drain();
  EXPECT_EQ(movie.willFinish, 1);
  EXPECT_EQ(movie.didFinish, 1);
  EXPECT_EQ(movie.didFail, 0);
  // The frame drawn during the cancelling call is not appended.
  EXPECT_EQ(Probe(movie.finishedPath, "v:0", "nb_read_frames"), "4");
}

TEST_F(VideoRecorderTest, StartRefusesWhatItCannotRecordAndLeavesNothing) {
  CLogCapture log;
  {
    // The first frame is not delivered: no movie, no report.
    FakeMovie movie;
    movie.deliverFirst = false;
    QVVideoRecorder recorder(&movie, MoviePath());
    EXPECT_FALSE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    EXPECT_FALSE(recorder.isWriting());
    tk::MainQueue::drain();
    EXPECT_FALSE(movie.Reported());
    EXPECT_EQ(movie.willFinish, 0);
    EXPECT_TRUE(FolderIsEmpty());
  }
  {
    // A folder that cannot exist.
    FakeMovie movie;
    QVVideoRecorder recorder(&movie, "/dev/null/Movies/Movie.mov");
    EXPECT_FALSE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    EXPECT_EQ(movie.videoCalls, 0);
    EXPECT_EQ(log.Count("no movie file can be made"), 1);
  }
  {
    // No delegate, bad sizes.
    QVVideoRecorder orphan(nullptr, MoviePath());
    EXPECT_FALSE(orphan.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    FakeMovie movie;
    QVVideoRecorder recorder(&movie, MoviePath());
    EXPECT_FALSE(recorder.startWithFrameRate(30, 1.0, 0, kHeight, nullptr, nullptr, "h264"));
    EXPECT_FALSE(recorder.startWithFrameRate(30, 1.0, kWidth, 100000, nullptr, nullptr, "h264"));
    EXPECT_EQ(movie.videoCalls, 0);
    EXPECT_EQ(log.Count("refused to record"), 3);
  }
  EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(VideoRecorderTest, ARefusedAppendFailsTheMovieAndLeavesNoFile) {
  for (const std::size_t inFlight : {std::size_t(0), std::size_t(1), QVVideoRecorder::kDefaultFramesInFlight}) {
    SCOPED_TRACE(inFlight);
    FakeMovie movie;
    movie.audio = true;
    // The fifth frame comes at the fourth's time: the writer refuses it.
    movie.repeatTimeAtFrame = 4;
    QVVideoRecorder recorder(&movie, MoviePath());
    recorder.setFramesInFlight(inFlight);
    CLogCapture log;
    ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    ASSERT_TRUE(WaitForReport(movie));
    EXPECT_EQ(movie.didFinish, 0);
    EXPECT_EQ(movie.didFail, 1);
    EXPECT_EQ(movie.failure, "a frame could not be written");
    EXPECT_EQ(movie.willFinish, 1);
    EXPECT_EQ(log.Count("not after the last one"), 1);
    // The movie's frames stopped at the refused one: no more frames were asked for than could wait for
    // their encoding behind it (none when each frame is written before the next is asked for).
    EXPECT_GE(movie.videoCalls, 5);
    EXPECT_LE(movie.videoCalls, 5 + int(inFlight));
    EXPECT_FALSE(std::filesystem::exists(recorder.filename()));
    EXPECT_TRUE(FolderIsEmpty());
  }
}

TEST_F(VideoRecorderTest, WritingBehindThePaintingGivesTheSameMovieByteForByte) {
  struct sCase {
    const char* name;
    std::size_t inFlight;
    int expectedTimeScale;
    int drawMilliseconds;
  };
  // The first is the serial form: every sample written before the next is asked for, the encoder made
  // after the first frame.
  const sCase cases[] = {
      {"serial", 0, 0, 0},
      {"behind", QVVideoRecorder::kDefaultFramesInFlight, 0, 0},
      {"one frame behind, slow painting", 1, 0, 3},
      {"encoder made during the first frame", QVVideoRecorder::kDefaultFramesInFlight, 600, 3},
      // A wrong announcement: the encoder is made again for the frames' own time scale.
      {"wrong time scale announced", QVVideoRecorder::kDefaultFramesInFlight, 1000, 0},
  };
  std::vector<std::uint8_t> first;
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMovie movie;
    movie.audio = true;
    movie.metadata = true;
    movie.sourceFrames = 24;
    movie.drainFrames = 2;
    movie.expectedTimeScale = c.expectedTimeScale;
    movie.drawMilliseconds = c.drawMilliseconds;
    QVVideoRecorder recorder(&movie, MoviePath());
    recorder.setFramesInFlight(c.inFlight);
    CLogCapture log;
    // ProRes: the H.264 encoder's own threads do not give the same bytes from one run to the next.
    ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "prores"));
    ASSERT_TRUE(WaitForReport(movie));
    ASSERT_EQ(movie.didFinish, 1) << movie.failure;
    EXPECT_EQ(log.Count("is made again"), c.expectedTimeScale == 1000 ? 1 : 0);
    EXPECT_EQ(Probe(movie.finishedPath, "v:0", "codec_name,nb_read_frames"), "prores,26");
    const std::vector<std::uint8_t> bytes = ReadBytes(movie.finishedPath);
    ASSERT_FALSE(bytes.empty());
    if (first.empty())
      first = bytes;
    else
      EXPECT_TRUE(bytes == first) << "the movie differs from the serial one";
    std::filesystem::remove(movie.finishedPath);
  }
}

TEST_F(VideoRecorderTest, StartingTwiceAndStoppingMidwayAreSafe) {
  FakeMovie movie;
  movie.sourceFrames = 100000;
  movie.audio = true;
  QVVideoRecorder recorder(&movie, MoviePath());
  ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  const std::string path = recorder.filename();
  // Already writing: refused, nothing changed.
  EXPECT_FALSE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  EXPECT_EQ(recorder.filename(), path);
  // A few frames are pulled, then the main thread waits for the queue in stop while the queue waits for a
  // delegate call on the main thread: stop serves that call (it finds the recording abandoned) and returns.
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return movie.videoCalls > 3; }, std::chrono::seconds(60)));
  recorder.stop();
  EXPECT_FALSE(recorder.isWriting());
  const int calls = movie.videoCalls;
  tk::MainQueue::drain();
  EXPECT_EQ(movie.videoCalls, calls);
  EXPECT_FALSE(movie.Reported());
  EXPECT_EQ(movie.willFinish, 0);
  EXPECT_EQ(QV::Testing::FilesOfTheWriting(path), std::vector<std::string>{});

  // The recorder can start again, on a fresh path.
  FakeMovie second;
  QVVideoRecorder again(&second, MoviePath());
  ASSERT_TRUE(again.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
  ASSERT_TRUE(WaitForReport(second));
  EXPECT_EQ(second.didFinish, 1);
}

TEST_F(VideoRecorderTest, DestroyingARecorderMidwayCallsNothingMore) {
  FakeMovie movie;
  movie.sourceFrames = 100000;
  std::string path;
  {
    QVVideoRecorder recorder(&movie, MoviePath());
    ASSERT_TRUE(recorder.startWithFrameRate(30, 1.0, kWidth, kHeight, nullptr, nullptr, "h264"));
    path = recorder.filename();
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return movie.videoCalls > 2; }, std::chrono::seconds(60)));
  }
  const int calls = movie.videoCalls;
  tk::MainQueue::drain();
  EXPECT_EQ(movie.videoCalls, calls);
  EXPECT_FALSE(movie.Reported());
  EXPECT_TRUE(FolderIsEmpty());
}

TEST(MovieSound, IsKeptUnchangedOnlyInCodingsAQuickTimeMovieHolds) {
  for (const char* codec : {"aac", "ac3", "alac", "mp3", "pcm_s16le"}) EXPECT_TRUE(CMovieFile::CanKeepAudio(codec)) << codec;
  for (const char* codec : {"", "no such codec", "h264", "subrip"}) EXPECT_FALSE(CMovieFile::CanKeepAudio(codec)) << codec;
}

TEST(MovieBitRate, IsComputedInSixtyFourBitsAndClampedToTheEncodersRange) {
  struct sCase {
    int width, height, frameRate;
    double multiplier;
    std::int64_t expected;
  };
  const sCase cases[] = {
      {1920, 1080, 30, 1.0, 38400000},
      {1280, 720, 30, 1.0, 17066667},
      // The product of the sizes and the rate is beyond 32 bits, and the rate beyond the encoders' ceiling.
      {16384, 16384, 240, 1.0, CMovieFile::kMaxBitRate},
      {8192, 4320, 60, 1.0, CMovieFile::kMaxBitRate},
      {64, 48, 30, 1.0, 56889},
      {2, 2, 1, 1.0, CMovieFile::kMinBitRate},
      {1920, 1080, 30, -1.0, CMovieFile::kMinBitRate},
      {1920, 1080, 30, std::nan(""), CMovieFile::kMinBitRate},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CMovieFile::AverageBitRate(c.width, c.height, c.frameRate, c.multiplier), c.expected)
        << c.width << " x " << c.height << " at " << c.frameRate;
}

}  // namespace
