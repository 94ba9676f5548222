#include "foundation/QVMovieLibraries.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Foundation {

namespace {

#define QV_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)
// Opened in this order; a function is looked up in each library (with those it needs) in turn.
const char* const kMovieLibraryNames[] = {
    QV_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), QV_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    QV_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),     QV_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    QV_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
#undef QV_SONAME

[[noreturn]] void FailMovieLibraries(const std::string& reason) {
  CLog::Format("the movie libraries cannot be used: %s", reason.c_str());
  std::abort();
}

sMovieLibraryFunctions OpenMovieLibraries() {
  std::vector<void*> handles;
  for (const char* library : kMovieLibraryNames) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      FailMovieLibraries(error != nullptr ? error : library);
    }
    handles.push_back(handle);
  }
  auto find = [&handles](const char* name) -> void* {
    for (void* handle : handles)
      if (void* symbol = dlsym(handle, name)) return symbol;
    FailMovieLibraries(std::string("no function ") + name);
  };
  sMovieLibraryFunctions functions;
#define QV_MOVIE_LIBRARY_FUNCTION(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
  QV_MOVIE_LIBRARY_FUNCTIONS(QV_MOVIE_LIBRARY_FUNCTION)
#undef QV_MOVIE_LIBRARY_FUNCTION
  // The libraries stay open for the rest of the process.
  return functions;
}

}  // namespace

const sMovieLibraryFunctions& MovieLibraries() {
  static const sMovieLibraryFunctions functions = OpenMovieLibraries();
  return functions;
}

}  // namespace QV::Foundation
