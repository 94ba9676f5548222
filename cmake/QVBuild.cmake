# Build conventions shared by every target of the tree.

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE})
endif()

# Linking: lld where it is installed (scripts/install-deps installs it), several times faster than the
# default linker on programs of this size with their debug information.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QV_HAVE_LLD)
if(QV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_library(qv_options INTERFACE)
target_compile_options(qv_options INTERFACE -Wall -Wextra)
if(QV_WERROR)
  target_compile_options(qv_options INTERFACE -Werror)
endif()
if(QV_SANITIZE)
  # GCC 12's maybe-uninitialized and array-bounds analyses give false alarms on sanitizer-instrumented code
  # (std::variant copies in the toolkit, a size-checked QByteArray read through Qt's endian helpers); the
  # plain build keeps both warnings.
  target_compile_options(qv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined -Wno-maybe-uninitialized
                                              -Wno-array-bounds)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()
if(QV_TSAN)
  if(QV_SANITIZE)
    message(FATAL_ERROR "QV_TSAN and QV_SANITIZE cannot be combined: ThreadSanitizer runs alone")
  endif()
  # ThreadSanitizer.
  # As with the sanitizers above, GCC 12's maybe-uninitialized analysis gives false alarms on the
  # instrumented code (a std::optional in a toolkit completion); the plain build keeps the warning.
  # Every target is instrumented, so that a race is seen whichever of our libraries its two sides are in;
  # the libraries we do not build (Mesa, Qt, FFmpeg) are not, and testsupport/tsan-suppressions.txt names
  # the races reported inside them.
  target_compile_options(qv_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer
                                              -Wno-maybe-uninitialized)
  target_link_options(qv_options INTERFACE -fsanitize=thread)
endif()

# What CTest hands every test program of a sanitizer build: the suppressions of reports from libraries we do
# not build. A ThreadSanitizer report fails the test program (its exit code is not zero).
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH qv_suppressions_root)
set(QV_SANITIZER_ENVIRONMENT)
if(QV_SANITIZE)
  set(QV_SANITIZER_ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${qv_suppressions_root}/testsupport/lsan-suppressions.txt:print_suppressions=0")
elseif(QV_TSAN)
  set(QV_SANITIZER_ENVIRONMENT
      "TSAN_OPTIONS=suppressions=${qv_suppressions_root}/testsupport/tsan-suppressions.txt:print_suppressions=0:second_deadlock_stack=1:history_size=4")
endif()

# Batches. A target's sources can be compiled a few at a time: each batch is one generated file that
# includes its sources by their path from the top of the tree, so the headers they share (the standard
# library, Qt, GoogleTest) are read once a batch instead of once a file, and the batch's text is the same in
# every checkout, which keeps the compiler cache shared between them. The sources of a batch share one
# translation unit, so names private to a file (anonymous namespaces, static functions, file-level aliases)
# must not collide with those of its neighbours. QV_BATCH_SIZE=1 compiles every file on its own.
set(QV_BATCH_SIZE 8 CACHE STRING "Sources of a library compiled together in one batch (1: each on its own)")
set(QV_TEST_BATCH_SIZE 12 CACHE STRING "Sources of a test program compiled together in one batch (1: each on its own)")

# qv_compile_in_batches(TARGET SIZE SOURCES... [SEPARATE sources...])
# Adds SOURCES to TARGET in batches of SIZE. Sources outside the tree (generated ones), sources with
# definitions or options of their own, and those named after SEPARATE are compiled on their own.
function(qv_compile_in_batches target size)
  cmake_parse_arguments(ARG "" "" "SEPARATE" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  if(size LESS 2)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()
  set(separate)
  foreach(source IN LISTS ARG_SEPARATE)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND separate ${path})
  endforeach()
  set(alone)
  set(batch_files)
  set(text "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX QV_SOURCE_ROOT ${path} NORMALIZE inside)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    if(NOT inside OR path IN_LIST separate OR definitions OR options)
      list(APPEND alone ${path})
      continue()
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${QV_SOURCE_ROOT} OUTPUT_VARIABLE relative)
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}-${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
      list(APPEND batch_files ${batch})
      math(EXPR index "${index} + 1")
      set(text "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}-${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
    list(APPEND batch_files ${batch})
  endif()
  target_sources(${target} PRIVATE ${alone} ${batch_files})
endfunction()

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
  add_library(${name} SHARED ${version_source})
  qv_compile_in_batches(${name} ${QV_BATCH_SIZE} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${QV_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE qv_options ${ARG_PRIVATE_LINKS})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# qv_test_code(TARGET)
# Test code keeps line tables only for its debug information (the libraries it tests keep all of theirs).
function(qv_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# The most a test program may hold in memory at once (its peak resident size, in MiB): CTest hands it to
# every test program of a plain build, whose main (testsupport/TestMain.cpp) fails the run above it, so
# that several programs fit side by side on a small machine. The sanitizers' shadow memory is not counted
# against it: their builds set no limit. scripts/test-memory lists the peaks.
set(QV_TEST_MEMORY_LIMIT_MB 1536 CACHE STRING "Peak resident size a test program may reach, in MiB (0: no limit)")
set(QV_TEST_ENVIRONMENT)
if(NOT QV_SANITIZE AND NOT QV_TSAN AND QV_TEST_MEMORY_LIMIT_MB GREATER 0)
  set(QV_TEST_ENVIRONMENT "DABWORK_TEST_MEMORY_LIMIT_MB=${QV_TEST_MEMORY_LIMIT_MB}")
elseif(QV_SANITIZE OR QV_TSAN)
  set(QV_TEST_ENVIRONMENT "${QV_SANITIZER_ENVIRONMENT}")
endif()

# qv_add_tests(NAME [SOURCES...] LINKS libs... [SEPARATE sources...] [COST seconds] [SHARDS count])
# One GoogleTest executable per module, from the .cpp files of its tests/ folder, compiled in batches but
# for the SEPARATE ones; every test case becomes a CTest test. COST, the rough run time of one shard, lets
# CTest start the long programs first on a fresh build (later runs use the times CTest measured). SHARDS
# gives a program more shards than QV_TEST_SHARDS, when one shard of it would hold too much at once.
# Its main is testsupport/TestMain.cpp (the context check on, the peak resident size looked at).
function(qv_add_tests name)
  cmake_parse_arguments(ARG "" "COST;SHARDS" "SOURCES;LINKS;LABELS;SEPARATE" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  set(shards ${QV_TEST_SHARDS})
  if(ARG_SHARDS AND ARG_SHARDS GREATER shards)
    set(shards ${ARG_SHARDS})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(APPEND ARG_SOURCES ${test_sources})
  add_executable(${name})
  qv_compile_in_batches(${name} ${QV_TEST_BATCH_SIZE} ${ARG_SOURCES} SEPARATE ${ARG_SEPARATE})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} qv_testsupport qv_testmain GTest::gtest qv_options)
  qv_test_code(${name})
  if(QV_TEST_PER_CASE)
    set(case_properties LABELS "${name};${ARG_LABELS}")
    if(QV_TEST_ENVIRONMENT)
      list(APPEND case_properties ENVIRONMENT "${QV_TEST_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ${case_properties})
  else()
    # Starting a process (and a GL driver) per test case costs far more than most cases do, so each
    # program runs in a few shards that CTest schedules in parallel.
    # Each shard has a temporary folder of its own (TMPDIR), so that programs running side by side never
    # meet in the files they make under fixed names there.
    math(EXPR last_shard "${shards} - 1")
    set(test_environment)
    if(QV_TEST_ENVIRONMENT)
      set(test_environment ";${QV_TEST_ENVIRONMENT}")
    endif()
    foreach(shard RANGE ${last_shard})
      set(shard_tmp ${CMAKE_BINARY_DIR}/test-tmp/${name}.shard${shard})
      file(MAKE_DIRECTORY ${shard_tmp})
      add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${name}.shard${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};TMPDIR=${shard_tmp}${test_environment}"
        LABELS "${name};${ARG_LABELS}" COST ${ARG_COST})
    endforeach()
  endif()
endfunction()

# qv_add_app_floor([FLOORS folders...] [SOURCES...] [EXCLUDE files...])
# One folder of app/ as a floor of the application: a static library (Dabwork<Folder>, e.g. DabworkMedia)
# of the folder's .cpp files (its tests/ folder aside) plus any SOURCES named, compiled in batches. FLOORS
# names every folder of app/ below this one that its code may include; the library links them (and
# through dabwork_app_base the libraries of the tree and Qt). EXCLUDE leaves out files of the folder that a
# smaller library of their own compiles (for a program that must not link the whole application).
# A folder inside a folder of app/ that has a CMakeLists.txt of its own is a floor of its own
# ("media/gallery", library DabworkMediaGallery): its files are its own, not the enclosing folder's, and
# the floors above it name it by that path.
# Sources with definitions or options of their own get them before this call (they are compiled alone).
#
# The floors are checked on every build that changes the folder: a step before the folder's compilation
# (cmake/CheckFloors.cmake) fails the build when a file of the folder, its fuzz/ or its testsupport/
# includes a header of a folder of app/ that FLOORS does not name. A target's include folders alone
# could not stop it: every target includes from the top of the tree.
function(qv_add_app_floor)
  cmake_parse_arguments(ARG "" "" "FLOORS;EXCLUDE" ${ARGN})
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${QV_SOURCE_ROOT}/app OUTPUT_VARIABLE folder)
  qv_app_floor_target(${folder} name)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM folder_sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC)
  qv_compile_in_batches(${name} ${QV_BATCH_SIZE} ${folder_sources} ${ARG_UNPARSED_ARGUMENTS})
  set(floor_targets)
  foreach(floor IN LISTS ARG_FLOORS)
    qv_app_floor_target(${floor} floor_target)
    list(APPEND floor_targets ${floor_target})
  endforeach()
  target_link_libraries(${name} PUBLIC ${floor_targets} dabwork_app_base PRIVATE qv_options)
  # Every function and datum in a section of its own, so that a program linked with --gc-sections keeps only
  # the code it can reach, and with it only the shared libraries that code calls (lld leaves out a library
  # that only dropped sections refer to): a batch of eight files is otherwise kept whole for one symbol.
  target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
  # Where the generated resources (textures, sounds) are found when the program runs from the build tree.
  target_compile_definitions(${name} PRIVATE DABWORK_BUILD_RESOURCE_DIR="${DABWORK_RESOURCE_OUTPUT_DIR}")

  file(GLOB_RECURSE checked_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER checked_files EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  # A nested folder with a CMakeLists.txt of its own is a floor of its own, checked on its own.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
  list(REMOVE_ITEM nested_lists ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
  foreach(nested_list IN LISTS nested_lists)
    cmake_path(GET nested_list PARENT_PATH nested)
    list(FILTER checked_files EXCLUDE REGEX "^${nested}/")
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.floors)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${QV_SOURCE_ROOT} -DFOLDER=${folder} "-DFLOORS=${ARG_FLOORS}" -DSTAMP=${stamp}
            -P ${QV_SOURCE_ROOT}/cmake/CheckFloors.cmake
    DEPENDS ${checked_files} ${QV_SOURCE_ROOT}/cmake/CheckFloors.cmake
    COMMENT "Checking that app/${folder} includes no folder above it"
    VERBATIM)
  target_sources(${name} PRIVATE ${stamp})
  list(JOIN ARG_FLOORS "," floors)
  set_property(GLOBAL APPEND PROPERTY QV_APP_FLOORS "${folder}:${floors}")
endfunction()

# qv_app_floor_target(FOLDER VARIABLE)
# The library of an app/ folder: "media" gives DabworkMedia, the nested "media/gallery" DabworkMediaGallery.
function(qv_app_floor_target folder variable)
  string(REPLACE "/" ";" names ${folder})
  set(target Dabwork)
  foreach(name IN LISTS names)
    string(SUBSTRING ${name} 0 1 first)
    string(SUBSTRING ${name} 1 -1 rest)
    string(TOUPPER ${first} first)
    string(APPEND target ${first}${rest})
  endforeach()
  set(${variable} ${target} PARENT_SCOPE)
endfunction()
