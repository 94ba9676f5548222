#pragma once

// The versions of the libraries the program reads and writes pictures and movies with, as the About box
// and bug reports name them. FFmpeg's are the versions of the headers built against: its libraries are
// opened by the sonames of those headers on the first movie, and naming them must not open them. Any
// thread.

#include <string>
#include <vector>

struct LibraryVersion {
  std::string name;
  std::string version;
};

// In the order shown: Qt, FFmpeg, libheif, LibRaw, Exiv2, libjpeg, libpng, libtiff, Little CMS, OpenCV.
std::vector<LibraryVersion> libraryVersions();
