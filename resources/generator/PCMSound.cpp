#include "resources/generator/PCMSound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace QV::Resources {

using QV::Foundation::CLog;

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(std::uint8_t(value & 0xff));
  bytes.push_back(std::uint8_t((value >> 8) & 0xff));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xffff);
  Put16(bytes, value >> 16);
}

void PutTag(std::vector<std::uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(tag[i]));
}

std::uint32_t Get16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}

bool TagAt(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::equal(tag, tag + 4, bytes.begin() + std::ptrdiff_t(at));
}

}  // namespace

std::vector<std::uint8_t> EncodeWAV(const sPCMSound& sound) {
  const std::uint32_t dataBytes = std::uint32_t(sound.samples.size() * 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  Put32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, 1);  // mono
  Put32(bytes, std::uint32_t(sound.sampleRate));
  Put32(bytes, std::uint32_t(sound.sampleRate) * 2);  // bytes per second
  Put16(bytes, 2);                                    // bytes per frame
  Put16(bytes, 16);                                   // bits per sample
  PutTag(bytes, "data");
  Put32(bytes, dataBytes);
  for (std::int16_t sample : sound.samples) Put16(bytes, std::uint16_t(sample));
  return bytes;
}

sPCMSound DecodeWAV(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
    CLog::Line("DecodeWAV: not a RIFF WAV file");
    return {};
  }
  sPCMSound sound;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Get32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) {
      CLog::Line("DecodeWAV: a chunk runs past the end of the file");
      return {};
    }
    if (TagAt(bytes, at, "fmt ")) {
      if (size < 16 || Get16(bytes, body) != 1 || Get16(bytes, body + 2) != 1 || Get16(bytes, body + 14) != 16) {
        CLog::Line("DecodeWAV: only 16-bit mono PCM is read");
        return {};
      }
      sound.sampleRate = int(Get32(bytes, body + 4));
      haveFormat = sound.sampleRate > 0;
    } else if (TagAt(bytes, at, "data")) {
      if (!haveFormat) {
        CLog::Line("DecodeWAV: samples before the format");
        return {};
      }
      sound.samples.resize(size / 2);
      for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = std::int16_t(std::uint16_t(Get16(bytes, body + 2 * i)));
      return sound;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  CLog::Line("DecodeWAV: no samples");
  return {};
}

bool SaveWAV(const std::string& path, const sPCMSound& sound) {
  const std::vector<std::uint8_t> bytes = EncodeWAV(sound);
  std::string error;
  if (!QV::Foundation::QVFileUtility::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) {
    CLog::Format("SaveWAV: cannot write %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

sPCMSound LoadWAV(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    CLog::Format("LoadWAV: cannot open %s", path.c_str());
    return {};
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  sPCMSound sound = DecodeWAV(bytes);
  if (sound.Empty()) CLog::Format("LoadWAV: %s holds no sound", path.c_str());
  return sound;
}

sPCMSound Resample(const sPCMSound& sound, double rate) {
  if (!std::isfinite(rate) || rate <= 0.0) {
    CLog::Format("Resample: the rate %f is not a positive number; the sound is unchanged", rate);
    return sound;
  }
  if (rate == 1.0 || sound.samples.size() < 2) return sound;
  sPCMSound result;
  result.sampleRate = sound.sampleRate;
  const std::size_t count = std::size_t(std::ceil(double(sound.samples.size()) / rate));
  const std::size_t last = sound.samples.size() - 1;
  result.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double position = double(i) * rate;
    const std::size_t left = std::min(std::size_t(position), last);
    const std::size_t right = std::min(left + 1, last);
    const double fraction = position - double(left);
    const double value = double(sound.samples[left]) * (1.0 - fraction) + double(sound.samples[right]) * fraction;
    result.samples[i] = std::int16_t(std::lround(std::clamp(value, -32768.0, 32767.0)));
  }
  return result;
}

}  // namespace QV::Resources
