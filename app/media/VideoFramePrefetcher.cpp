#include "app/media/VideoFramePrefetcher.h"

#include <pthread.h>

#include <utility>

VideoFramePrefetcher::Source VideoFramePrefetcher::readerSource(std::unique_ptr<VideoAssetReader> reader) {
  std::shared_ptr<VideoAssetReader> owned(std::move(reader));
  return [owned](VideoAssetReader::Frame& frame, std::string* error) {
    if (owned == nullptr) {
      *error = "there is no movie reader";
      return false;
    }
    if (owned->copyNextVideoFrame(frame)) return true;
    if (owned->failed()) *error = owned->error();
    return false;
  };
}

VideoFramePrefetcher::VideoFramePrefetcher(Source source, std::size_t capacity)
    : m_source(std::move(source)), m_capacity(capacity < 1 ? 1 : capacity) {}

VideoFramePrefetcher::~VideoFramePrefetcher() { cancel(); }

void VideoFramePrefetcher::start() {
  if (m_thread.joinable()) return;
  std::lock_guard lock(m_mutex);
  if (m_cancelled || m_ended) return;
  m_thread = std::thread([this] { run(); });
}

bool VideoFramePrefetcher::next(VideoAssetReader::Frame& frame) {
  start();
  if (!m_thread.joinable()) return false;
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_cancelled || !m_ready.empty() || m_ended; });
  if (m_cancelled || m_ready.empty()) return false;
  std::swap(frame, m_ready.front());
  m_spare.push_back(std::move(m_ready.front()));
  m_ready.pop_front();
  m_changed.notify_all();
  return true;
}

void VideoFramePrefetcher::cancel() {
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    m_ready.clear();
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool VideoFramePrefetcher::failed() const {
  std::lock_guard lock(m_mutex);
  return !m_error.empty();
}

std::string VideoFramePrefetcher::error() const {
  std::lock_guard lock(m_mutex);
  return m_error;
}

void VideoFramePrefetcher::run() {
  pthread_setname_np(pthread_self(), "movieFrames");
  for (;;) {
    VideoAssetReader::Frame frame;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_cancelled || m_ready.size() < m_capacity; });
      if (m_cancelled) return;
      if (!m_spare.empty()) {
        frame = std::move(m_spare.back());
        m_spare.pop_back();
      }
    }
    std::string error;
    const bool read = m_source(frame, &error);
    {
      std::lock_guard lock(m_mutex);
      if (m_cancelled) return;
      if (read) {
        m_ready.push_back(std::move(frame));
      } else {
        m_ended = true;
        m_error = error;
      }
    }
    m_changed.notify_all();
    if (!read) return;
  }
}
