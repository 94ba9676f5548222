#include "app/media/VideoAssetMetadata.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "app/media/ImageMetadata.h"
#include "app/media/MovieDemuxer.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVMovieLibraries.h"

using QV::Foundation::CLog;
using QV::Foundation::MovieLibraries;
using QV::Foundation::QVAtomicFile;
using QV::Foundation::QVFileUtility;

namespace {

bool Fail(const std::string& what, const std::string& reason, std::string* error) {
  const std::string line = "VideoAssetMetadata: " + what + ": " + reason;
  CLog::Line(line);
  if (error != nullptr) *error = line;
  return false;
}

struct InputCloser {
  void operator()(AVFormatContext* context) const { MovieLibraries().avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser {
  void operator()(AVFormatContext* context) const {
    if (context->pb != nullptr) MovieLibraries().avio_closep(&context->pb);
    MovieLibraries().avformat_free_context(context);
  }
};
using OutputContext = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree {
  void operator()(AVPacket* packet) const { MovieLibraries().av_packet_free(&packet); }
};

// Opens the movie and reads its stream facts; null with the reason.
Input OpenInput(const std::string& path, std::string* reason) {
  AVFormatContext* raw = nullptr;
  int result = MovieLibraries().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    *reason = "it is damaged, or it is not a movie (" + MovieDemuxer::libraryError(result) + ")";
    return nullptr;
  }
  Input input(raw);
  result = MovieLibraries().avformat_find_stream_info(input.get(), nullptr);
  if (result < 0) {
    *reason = "its tracks cannot be read (" + MovieDemuxer::libraryError(result) + ")";
    return nullptr;
  }
  return input;
}

// Remuxes every video, audio and subtitle stream of input into a QuickTime movie at partial.
bool Remux(AVFormatContext* input, const std::string& partial, const VideoAssetMetadata::Items& items,
           std::string* reason) {
  AVFormatContext* raw = nullptr;
  int result = MovieLibraries().avformat_alloc_output_context2(
      &raw, MovieLibraries().av_guess_format("mov", nullptr, nullptr), nullptr, partial.c_str());
  if (result < 0 || raw == nullptr) {
    *reason = "no QuickTime writer";
    return false;
  }
  OutputContext output(raw);

  std::vector<int> streamMap(input->nb_streams, -1);
  int copied = 0;
  for (unsigned index = 0; index < input->nb_streams; ++index) {
    const AVStream* in = input->streams[index];
    const AVMediaType type = in->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE) continue;
    AVStream* out = MovieLibraries().avformat_new_stream(output.get(), nullptr);
    if (out == nullptr || MovieLibraries().avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
      *reason = "no memory for a stream";
      return false;
    }
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    out->disposition = in->disposition;
    MovieLibraries().av_dict_copy(&out->metadata, in->metadata, 0);
    // The display matrix and the other stream facts travel as side data.
    for (int s = 0; s < in->nb_side_data; ++s) {
      const AVPacketSideData& side = in->side_data[s];
      std::uint8_t* data = MovieLibraries().av_stream_new_side_data(out, side.type, side.size);
      if (data == nullptr) {
        *reason = "no memory for stream side data";
        return false;
      }
      std::copy(side.data, side.data + side.size, data);
    }
    streamMap[index] = out->index;
    ++copied;
  }
  if (copied == 0) {
    *reason = "the file has no video, audio or subtitle stream";
    return false;
  }

  for (const auto& [key, value] : items) MovieLibraries().av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);

  result = MovieLibraries().avio_open(&output->pb, partial.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    *reason = "the temporary file cannot be opened (" + MovieDemuxer::libraryError(result) + ")";
    return false;
  }
  AVDictionary* options = nullptr;
  MovieLibraries().av_dict_set(&options, "movflags", "use_metadata_tags", 0);
  result = MovieLibraries().avformat_write_header(output.get(), &options);
  MovieLibraries().av_dict_free(&options);
  if (result < 0) {
    *reason = "the movie header cannot be written (" + MovieDemuxer::libraryError(result) + ")";
    return false;
  }

  std::unique_ptr<AVPacket, PacketFree> packet(MovieLibraries().av_packet_alloc());
  if (!packet) {
    *reason = "no memory for a packet";
    return false;
  }
  while (true) {
    result = MovieLibraries().av_read_frame(input, packet.get());
    if (result == AVERROR_EOF) break;
    if (result < 0) {
      *reason = "the movie cannot be read (" + MovieDemuxer::libraryError(result) + ")";
      return false;
    }
    const int source = packet->stream_index;
    if (source < 0 || source >= static_cast<int>(streamMap.size()) || streamMap[source] < 0) {
      MovieLibraries().av_packet_unref(packet.get());
      continue;
    }
    AVStream* out = output->streams[streamMap[source]];
    const AVStream* in = input->streams[source];
    // A frame read without a duration (the demuxer leaves it out when the samples are reordered) would be
    // written as lasting nothing, and the last frame of the copy would fall outside the movie's edit: it
    // lasts one frame at the stream's rate.
    if (packet->duration <= 0 && in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && in->avg_frame_rate.num > 0 &&
        in->avg_frame_rate.den > 0) {
      packet->duration = MovieLibraries().av_rescale_q(1, av_inv_q(in->avg_frame_rate), in->time_base);
    }
    MovieLibraries().av_packet_rescale_ts(packet.get(), in->time_base, out->time_base);
    packet->stream_index = out->index;
    packet->pos = -1;
    result = MovieLibraries().av_interleaved_write_frame(output.get(), packet.get());
    if (result < 0) {
      *reason = "a packet cannot be written (" + MovieDemuxer::libraryError(result) + ")";
      return false;
    }
  }
  result = MovieLibraries().av_write_trailer(output.get());
  if (result < 0) {
    *reason = "the movie cannot be finished (" + MovieDemuxer::libraryError(result) + ")";
    return false;
  }
  result = MovieLibraries().avio_closep(&output->pb);
  if (result < 0) {
    *reason = "the temporary file cannot be closed (" + MovieDemuxer::libraryError(result) + ")";
    return false;
  }
  return true;
}

}  // namespace

std::optional<VideoAssetMetadata::Items> VideoAssetMetadata::assetMetadataForImageMetadata(const QVariantMap& metadata) {
  const ImageMetadata dictionary(metadata);
  Items items;
  if (const std::optional<QString> software = dictionary.softwareMetadata())
    items.emplace_back(kSoftwareKey, software->toStdString());
  const QStringList keywords = dictionary.keywords();
  if (!keywords.isEmpty()) items.emplace_back(kSubjectKey, keywords.join(',').toStdString());
  if (items.empty()) return std::nullopt;
  return items;
}

std::optional<std::string> VideoAssetMetadata::livePhotoIdentifier(const Items& items) {
  for (const auto& [key, value] : items)
    if (key == kContentIdentifierKey) return value;
  return std::nullopt;
}

VideoAssetMetadata::Items VideoAssetMetadata::metadataWithLivePhotoIdentifier(Items items,
                                                                              const std::string& identifier) {
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->first == kContentIdentifierKey) {
      items.erase(it);
      break;
    }
  }
  items.emplace_back(kContentIdentifierKey, identifier);
  return items;
}

std::optional<VideoAssetMetadata::Items> VideoAssetMetadata::readItems(const std::string& moviePath,
                                                                      std::string* error) {
  std::string reason;
  const Input input = OpenInput(moviePath, &reason);
  if (!input) {
    Fail("no metadata from \"" + moviePath + "\"", reason, error);
    return std::nullopt;
  }
  Items items;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = MovieLibraries().av_dict_get(input->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr)
    items.emplace_back(entry->key, entry->value);
  return items;
}

QVariantMap VideoAssetMetadata::imageMetadata(const std::string& moviePath) {
  const std::optional<Items> items = readItems(moviePath);
  if (!items) return {};
  ImageMetadata metadata;
  for (const auto& [key, value] : *items) {
    if (key == kSoftwareKey) metadata.setSoftware(QString::fromStdString(value));
    if (key == kSubjectKey) metadata.setKeywords(QString::fromStdString(value).split(','));
  }
  return metadata.dictionary();
}

bool VideoAssetMetadata::writeAsset(const std::string& source, const std::string& destination, const Items& items,
                                    std::string* error) {
  const std::string what = "no copy of \"" + source + "\" at \"" + destination + "\"";
  if (destination.empty()) return Fail(what, "no target path", error);
  std::string reason;
  const Input input = OpenInput(source, &reason);
  if (!input) return Fail(what, "the movie cannot be read: " + reason, error);

  // The copy is made whole beside the target and takes its place once flushed; a failure leaves the target
  // as it was and nothing beside it.
  QVAtomicFile copy(destination);
  if (!copy.isOpen()) return Fail(what, "no temporary file can be made beside the target: " + copy.error(), error);
  if (!Remux(input.get(), copy.partialPath(), items, &reason)) return Fail(what, reason, error);
  if (!copy.commit()) return Fail(what, "the finished copy cannot be put in place: " + copy.error(), error);
  return true;
}

bool VideoAssetMetadata::writeAsset(const std::string& source, const std::string& destination,
                                    const QVariantMap& metadata, std::string* error) {
  return writeAsset(source, destination, assetMetadataForImageMetadata(metadata).value_or(Items{}), error);
}

std::string VideoAssetMetadata::writeAssetWithMetadata(const std::string& source, const QVariantMap& metadata,
                                                       std::string* error) {
  const std::string destination = QVFileUtility::temporaryPath(".mov");
  if (destination.empty()) {
    Fail("no copy of \"" + source + "\"", "no temporary folder", error);
    return {};
  }
  std::remove(destination.c_str());
  if (!writeAsset(source, destination, metadata, error)) return {};
  return destination;
}
