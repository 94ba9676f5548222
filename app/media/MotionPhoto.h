#pragma once

// A phone's motion photo: one JPEG file with a short MP4 movie appended after the picture, described in the
// picture's XMP packet. Two descriptions are understood:
// - the container form: the camera namespace's MotionPhoto="1" and a container directory listing the
//   file's items in order (the primary picture first, then the appended ones) with their Semantic, Mime
//   and Length; the item whose semantic is "MotionPhoto" is the movie, and the items after the picture lie
//   back to back at the end of the file, so the movie starts the sum of its own and the later items'
//   lengths before the end;
// - the older form: MicroVideo="1" and MicroVideoOffset, the movie's distance from the end of the file
//   (the movie runs from there to the end).
// Properties are read from attributes (prefix-agnostic local names); a packet that writes them as elements
// is not understood and the file is then a plain picture.
//
// Rules: the file is outside data. Only the JPEG's header segments are read, one at a time, up to the start
// of the picture data; the movie is never read here. A description whose movie starts before the end of the
// JPEG header, ends past the end of the file, has no length, or whose bytes there do not begin as an MP4 or
// QuickTime file does ("ftyp" box) is refused with a clear error. Pure C++ (the fuzz target links it
// alone); any thread; no shared state.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class MotionPhoto {
public:
  MotionPhoto() = delete;

  // Where the movie lies in the file.
  struct Layout {
    std::int64_t movieOffset = 0;
    std::int64_t movieLength = 0;
    bool operator==(const Layout& other) const = default;
  };

  // Reads up to count bytes at offset into buffer; the number read (0 at the end, negative on failure).
  using ReadAt = std::function<std::int64_t(std::int64_t offset, char* buffer, std::int64_t count)>;

  // The XMP packet of a JPEG and the offset just after the header segments (where the picture data
  // starts); nullopt (error) when the bytes are not a JPEG or its header is cut short. An empty packet
  // when the JPEG carries none.
  struct Header {
    std::string xmp;
    std::int64_t headerEnd = 0;
  };
  static std::optional<Header> readHeader(const ReadAt& read, std::int64_t fileSize, std::string* error = nullptr);

  // Where the described movie lies in a file of fileSize bytes whose header ends at headerEnd; nullopt
  // when the packet describes no movie (error empty) or describes one outside the file (error says so).
  static std::optional<Layout> layoutFromXmp(std::string_view xmp, std::int64_t fileSize, std::int64_t headerEnd,
                                             std::string* error = nullptr);

  // The three steps on bytes read through read: the header, the description, and the movie's first box.
  static std::optional<Layout> read(const ReadAt& read, std::int64_t fileSize, std::string* error = nullptr);
  // The same on bytes in memory.
  static std::optional<Layout> read(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
  // The same on a file; nullopt with an empty error when it is a JPEG without a movie.
  static std::optional<Layout> readFile(const std::string& path, std::string* error = nullptr);

  // Whether the file's extension is a JPEG's (case does not matter).
  static bool hasJpegExtension(std::string_view path);
};
