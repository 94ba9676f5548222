# Sourced by scripts/run and scripts/test: the one build configuration both use, so that either reuses
# what the other built. Sets build (the build folder) and jobs, exports the compiler cache's settings,
# and defines configure_build.

build=${DABWORK_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/dabwork-ccache}
# Builds from other checkouts of the tree share the cache: paths are taken relative to the checkout.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

# The benchmarks are built too (a minute of compiling), so that their tests check that each one answers
# --help and refuses what it cannot use; scripts/run builds only the program.
configure_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_WERROR=ON \
    -DQV_TEST_PER_CASE=OFF -DQV_BUILD_BENCHMARKS=ON >/dev/null
}
