#pragma once

// The offscreen application the painting benchmarks paint in, set up as the program sets itself up at
// start-up: released texture memory kept for the next textures, the bundled pictures read from the build's
// resources (DABWORK_BENCH_RESOURCE_DIR), and compiled programs kept between runs in the cache folder.

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>

#include "app/renderer/BundleImageResourceLoader.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/platform/ReleasedTextureMemory.h"

namespace benchmark_application {

// Before the application is made: the offscreen platform and the texture memory.
inline void PrepareProcess() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QV::Graphics::KeepReleasedTextureMemory();
}

// Once the application is made: the pictures and the program cache.
inline void InstallResources() {
  BundleImageResourceLoader::Install(DABWORK_BENCH_RESOURCE_DIR);
  QV::Graphics::CProgramCache::Folder(
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString() + "/programs");
}

}  // namespace benchmark_application
