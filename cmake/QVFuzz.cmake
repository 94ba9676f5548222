# The libFuzzer targets: small programs that feed outside bytes to one reader each (image files,
# metadata blocks). They are compiled by clang with libFuzzer and the sanitizers in a build of their own
# (fuzz/, configured and built as part of this build into build/fuzz), from the readers' sources only, so
# the rest of the tree keeps its compiler and they add little to a build. Without clang and libFuzzer
# they are left out, with one line saying so.
#
# The targets are listed once, in fuzz/Fuzzers.cmake. With the tests, each target gets a CTest test
# (label "fuzz"): it writes the target's seed corpus (the target's own writer makes it: no files are kept
# in the tree) and runs the target for QV_FUZZ_SECONDS seconds over it.

option(QV_FUZZ "Build the libFuzzer targets when clang with libFuzzer is available" ON)
set(QV_FUZZ_SECONDS 5 CACHE STRING "Seconds that the test of each fuzz target runs it")
set(QV_FUZZ_JOBS 4 CACHE STRING "Parallel jobs of the fuzz targets' build")

# Sets QV_FUZZ_AVAILABLE in the caller when clang can build a libFuzzer program.
function(qv_find_fuzzer_compiler)
  set(QV_FUZZ_AVAILABLE OFF PARENT_SCOPE)
  if(NOT QV_FUZZ)
    return()
  endif()
  find_program(QV_FUZZ_CXX NAMES clang++ clang++-14 clang++-15 clang++-16)
  find_program(QV_FUZZ_CC NAMES clang clang-14 clang-15 clang-16)
  if(NOT QV_FUZZ_CXX OR NOT QV_FUZZ_CC)
    message(STATUS "Fuzz targets: left out (no clang)")
    return()
  endif()
  if(NOT DEFINED CACHE{QV_FUZZ_PROBED} OR NOT QV_FUZZ_PROBED STREQUAL QV_FUZZ_CXX)
    set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/fuzz-probe)
    file(MAKE_DIRECTORY ${probe_dir})
    file(WRITE ${probe_dir}/probe.cpp
         "#include <cstddef>\n#include <cstdint>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(COMMAND ${QV_FUZZ_CXX} -fsanitize=fuzzer,address,undefined ${probe_dir}/probe.cpp
                            -o ${probe_dir}/probe
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(QV_FUZZ_WORKS ON CACHE INTERNAL "clang builds libFuzzer programs")
    else()
      set(QV_FUZZ_WORKS OFF CACHE INTERNAL "clang builds libFuzzer programs")
    endif()
    set(QV_FUZZ_PROBED ${QV_FUZZ_CXX} CACHE INTERNAL "the clang that was probed for libFuzzer")
  endif()
  if(NOT QV_FUZZ_WORKS)
    message(STATUS "Fuzz targets: left out (${QV_FUZZ_CXX} cannot link libFuzzer)")
    return()
  endif()
  set(QV_FUZZ_AVAILABLE ON PARENT_SCOPE)
endfunction()

# In this build, a fuzz target stands for its test; fuzz/CMakeLists.txt gives the same name its program.
function(qv_fuzzer name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz/runs/${name})
  add_test(NAME fuzz.${name}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${CMAKE_BINARY_DIR}/fuzz/${name} -DWORK=${work}
                   -DSECONDS=${QV_FUZZ_SECONDS} -P ${QV_SOURCE_ROOT}/cmake/RunFuzzer.cmake)
  # Making the seeds (movies and HEIF pictures are encoded afresh) and reading the kept corpus once take far
  # longer than the timed run on a busy machine: the limit leaves them room and still stops a hang.
  math(EXPR timeout "${QV_FUZZ_SECONDS} + 300")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()

# Builds the fuzz targets (as one step of the build) and registers their tests.
function(qv_add_fuzzers)
  qv_find_fuzzer_compiler()
  if(NOT QV_FUZZ_AVAILABLE)
    return()
  endif()
  include(ExternalProject)
  set(launcher_args)
  if(QV_CCACHE)
    list(APPEND launcher_args -DCMAKE_C_COMPILER_LAUNCHER=${QV_CCACHE} -DCMAKE_CXX_COMPILER_LAUNCHER=${QV_CCACHE})
  endif()
  ExternalProject_Add(DabworkFuzzers
    SOURCE_DIR ${QV_SOURCE_ROOT}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_C_COMPILER=${QV_FUZZ_CC} -DCMAKE_CXX_COMPILER=${QV_FUZZ_CXX}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SOURCE_ROOT=${QV_SOURCE_ROOT} -DQV_WERROR=${QV_WERROR}
               ${launcher_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${QV_FUZZ_JOBS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  message(STATUS "Fuzz targets: built with ${QV_FUZZ_CXX} into ${CMAKE_BINARY_DIR}/fuzz")
  include(${QV_SOURCE_ROOT}/fuzz/Fuzzers.cmake)
endfunction()
