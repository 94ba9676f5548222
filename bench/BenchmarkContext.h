#pragma once

// The headless OpenGL context the drawing benchmarks run in.

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/platform/CEGLHeadlessContext.h"

namespace benchmark_context {

// A headless context, made current; null, after a line on stderr, when there is none.
inline std::unique_ptr<QV::Graphics::CEGLHeadlessContext> CurrentHeadlessContext() {
  std::string error;
  auto context = QV::Graphics::CEGLHeadlessContext::Create(&error);
  if (!context || !context->MakeCurrent()) {
    std::fprintf(stderr, "no headless OpenGL context: %s\n", error.c_str());
    return nullptr;
  }
  return context;
}

}  // namespace benchmark_context
