# Configures the tree as a packager builds it, without the tests (-DQV_BUILD_TESTS=OFF), into a folder of its
# own, and builds a few targets there: what only the tests' branch of the lists finds or defines must not be
# needed by anything else.
#
#   cmake -DSOURCE=<tree> -DBINARY=<folder> -DGENERATOR=<generator> -DMAKE_PROGRAM=<program>
#         -DC_COMPILER=<cc> -DCXX_COMPILER=<c++> -DBUILD_TYPE=<type> "-DTARGETS=<target>;..."
#         -P CheckBuildWithoutTests.cmake
#
# The folder is configured afresh every time (--fresh: no cached answers of an earlier run), while what it
# built stays, so that a later run builds only what changed. Without the build tool it says "SKIPPED:" and
# checks nothing.

cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE BINARY GENERATOR MAKE_PROGRAM TARGETS)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "CheckBuildWithoutTests.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT EXISTS "${MAKE_PROGRAM}")
  message("SKIPPED: the build tool ${MAKE_PROGRAM} is not installed")
  return()
endif()

set(configure_arguments -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" --fresh -DQV_BUILD_TESTS=OFF
                        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
foreach(setting IN ITEMS C_COMPILER CXX_COMPILER BUILD_TYPE)
  if(DEFINED ${setting} AND NOT "${${setting}}" STREQUAL "")
    list(APPEND configure_arguments "-DCMAKE_${setting}=${${setting}}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" ${configure_arguments}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the tree does not configure without its tests (${result}):\n${output}\n${errors}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" --parallel 2 --target ${TARGETS}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGETS} do not build without the tests (${result}):\n${output}\n${errors}")
endif()
message("configured without the tests and built ${TARGETS} in ${BINARY}")
