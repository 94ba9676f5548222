#pragma once

// Decodes a movie's frames ahead of the one who paints them: a thread of its own reads frames from a source
// (a VideoAssetReader, or any function that fills a frame) into a queue of at most `capacity` frames, and
// next() hands them out in the order read. While the painting of one frame runs, the next ones are decoded.
//
// The source is read on the prefetcher's thread only, from start() or the first next() call on (not
// before, so that a prefetcher made and dropped costs no decoding). next() waits for a frame, the end or a
// failure; after the source ended it answers false, and failed() / error() tell a failure of the source
// from its end. A cancel, or the destructor, stops the thread after the frame being decoded and waits for
// it; next() then answers false (not a failure).
//
// Frame buffers go round: the frame handed out by next() is swapped with the caller's, so a caller that
// passes the same Frame each time gives its old buffer back for the thread to decode into.
//
// Threading: next, cancel, failed and error from one thread (the owner's); the source on the prefetcher's.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/media/VideoAssetReader.h"

class VideoFramePrefetcher {
public:
  // Fills the frame with the next one and answers true, or answers false at the end (error untouched) or on a
  // failure (error set to the reason).
  using Source = std::function<bool(VideoAssetReader::Frame& frame, std::string* error)>;

  static constexpr std::size_t kDefaultCapacity = 3;

  // The reader's frames (the reader is owned and read on the thread from then on).
  static Source readerSource(std::unique_ptr<VideoAssetReader> reader);

  // capacity below 1 is taken as 1.
  explicit VideoFramePrefetcher(Source source, std::size_t capacity = kDefaultCapacity);
  ~VideoFramePrefetcher();
  VideoFramePrefetcher(const VideoFramePrefetcher&) = delete;
  VideoFramePrefetcher& operator=(const VideoFramePrefetcher&) = delete;

  // Starts decoding ahead now, before the first next(); nothing once started or cancelled.
  void start();
  // The next frame into frame (its old buffers go back for decoding); false at the end, on a failure and
  // after a cancel.
  bool next(VideoAssetReader::Frame& frame);
  // Stops reading and waits for the thread; the frames still queued are dropped.
  void cancel();
  bool failed() const;
  std::string error() const;

private:
  void run();

  Source m_source;
  std::size_t m_capacity;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<VideoAssetReader::Frame> m_ready;
  // Buffers handed back by next(), reused for decoding.
  std::vector<VideoAssetReader::Frame> m_spare;
  bool m_ended = false;
  bool m_cancelled = false;
  std::string m_error;
  std::thread m_thread;
};
