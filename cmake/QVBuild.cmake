# Build conventions shared by every target of the tree.

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE})
endif()

add_library(qv_options INTERFACE)
target_compile_options(qv_options INTERFACE -Wall -Wextra)
if(QV_WERROR)
  target_compile_options(qv_options INTERFACE -Werror)
endif()
if(QV_SANITIZE)
  # GCC 12's maybe-uninitialized analysis gives false alarms on sanitizer-instrumented code (std::variant
  # copies in the toolkit); the plain build keeps the warning.
  target_compile_options(qv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()

# qv_add_library(NAME [SOURCES...] [LINKS libs...] [PRIVATE_LINKS libs...])
# A shared library of the tree from the .cpp files of the calling folder (its tests/ folder aside) plus any
# SOURCES named. It exports <NAME>VersionNumber and <NAME>VersionString.
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND ARG_SOURCES ${folder_sources})
  set(version_source ${CMAKE_CURRENT_BINARY_DIR}/${name}Version.cpp)
  set(QV_LIBRARY_NAME ${name})
  configure_file(${QV_SOURCE_ROOT}/cmake/Version.cpp.in ${version_source} @ONLY)
  add_library(${name} SHARED ${ARG_SOURCES} ${version_source})
  target_include_directories(${name} PUBLIC ${QV_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE qv_options ${ARG_PRIVATE_LINKS})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# qv_add_tests(NAME [SOURCES...] LINKS libs...)
# One GoogleTest executable per module, from the .cpp files of its tests/ folder; every test case becomes
# a CTest test.
function(qv_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(APPEND ARG_SOURCES ${test_sources})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} qv_testsupport GTest::gtest GTest::gtest_main qv_options)
  if(QV_TEST_PER_CASE)
    set(case_properties LABELS "${name};${ARG_LABELS}")
    if(QV_SANITIZE)
      list(APPEND case_properties ENVIRONMENT
           "LSAN_OPTIONS=suppressions=${QV_SOURCE_ROOT}/testsupport/lsan-suppressions.txt:print_suppressions=0")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ${case_properties})
  else()
    # Starting a process (and a GL driver) per test case costs far more than most cases do, so each
    # program runs in a few shards that CTest schedules in parallel.
    # Each shard has a temporary folder of its own (TMPDIR), so that programs running side by side never
    # meet in the files they make under fixed names there.
    math(EXPR last_shard "${QV_TEST_SHARDS} - 1")
    set(sanitizer_environment)
    if(QV_SANITIZE)
      set(sanitizer_environment
          ";LSAN_OPTIONS=suppressions=${QV_SOURCE_ROOT}/testsupport/lsan-suppressions.txt:print_suppressions=0")
    endif()
    foreach(shard RANGE ${last_shard})
      set(shard_tmp ${CMAKE_BINARY_DIR}/test-tmp/${name}.shard${shard})
      file(MAKE_DIRECTORY ${shard_tmp})
      add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name}.shard${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${QV_TEST_SHARDS};GTEST_SHARD_INDEX=${shard};TMPDIR=${shard_tmp}${sanitizer_environment}"
        LABELS "${name};${ARG_LABELS}")
    endforeach()
  endif()
endfunction()

# qv_add_app_sources([SOURCES...])
# Adds the .cpp files of the calling folder (its tests/ folder aside) to the application's code, the
# static library DabworkApp that the program and the application's test programs link. The folders of
# app/ call into each other freely, so they form one library.
function(qv_add_app_sources)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(DabworkApp PRIVATE ${folder_sources} ${ARGN})
endfunction()
