# The floors of the application: fails when a file of one folder of app/ includes a header of a folder of
# app/ that is not below it.
#
#   cmake -DROOT=<top of the tree> -DFOLDER=<folder of app/> "-DFLOORS=<folders below it>" [-DSTAMP=<file>]
#         -P CheckFloors.cmake
#
# Every .h and .cpp file of app/FOLDER is read, its tests/ folder aside (a test program links the floors
# it tests with). An include names a folder of app/ by its path from the top of the tree
# ("app/renderer/X.h") or relative to the file ("../renderer/X.h"); the folder itself and those FLOORS
# names may be included, no other. On success STAMP, when given, is written (the build's record that the
# check ran on these files).
#
# A folder inside a folder of app/ that has a CMakeLists.txt of its own is a floor of its own, named by its
# path ("media/gallery"): FOLDER may be such a path, the check of the enclosing folder leaves its files
# out, and an include of one of its headers names it, not the enclosing folder.

cmake_minimum_required(VERSION 3.25)

foreach(required ROOT FOLDER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckFloors.cmake: ${required} is not set")
  endif()
endforeach()

set(app ${ROOT}/app)
set(base ${app}/${FOLDER})
if(NOT IS_DIRECTORY ${base})
  message(FATAL_ERROR "CheckFloors.cmake: there is no folder ${base}")
endif()
set(allowed ${FOLDER} ${FLOORS})

# The nested floors of the tree, by their paths under app/.
set(nested_floors)
file(GLOB_RECURSE lists RELATIVE ${app} ${app}/CMakeLists.txt)
foreach(list_file IN LISTS lists)
  cmake_path(GET list_file PARENT_PATH nested)
  if(nested MATCHES "/")
    list(APPEND nested_floors ${nested})
  endif()
endforeach()

# The floor a path under app/ belongs to: the longest nested floor it lies in, or its first folder.
function(floor_of path variable)
  string(REGEX REPLACE "/.*$" "" floor "${path}")
  foreach(nested IN LISTS nested_floors)
    string(FIND "${path}" "${nested}/" at)
    string(LENGTH "${nested}" nested_length)
    string(LENGTH "${floor}" floor_length)
    if(at EQUAL 0 AND nested_length GREATER floor_length)
      set(floor ${nested})
    endif()
  endforeach()
  set(${variable} ${floor} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${base} ${base}/*.h ${base}/*.cpp)
list(FILTER files EXCLUDE REGEX "^tests/")
# The files of a nested floor are its own.
set(own_files)
foreach(file IN LISTS files)
  floor_of(${FOLDER}/${file} owner)
  if(owner STREQUAL FOLDER)
    list(APPEND own_files ${file})
  endif()
endforeach()
set(files ${own_files})
list(SORT files)

set(violations)
foreach(file IN LISTS files)
  file(STRINGS ${base}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  cmake_path(GET file PARENT_PATH file_folder)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    set(target_folder)
    if(included MATCHES "^app/([^/]+/.*)$")
      floor_of(${CMAKE_MATCH_1} target_folder)
    elseif(included MATCHES "^\\.\\./")
      cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY ${base}/${file_folder} NORMALIZE OUTPUT_VARIABLE resolved)
      cmake_path(IS_PREFIX app ${resolved} NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH resolved BASE_DIRECTORY ${app} OUTPUT_VARIABLE relative)
        floor_of(${relative} target_folder)
      endif()
    endif()
    if(target_folder AND NOT target_folder IN_LIST allowed)
      list(APPEND violations "  app/${FOLDER}/${file} includes \"${included}\"")
    endif()
  endforeach()
endforeach()

if(violations)
  if(FLOORS)
    string(REPLACE ";" ", " below "${FLOORS}")
  else()
    set(below "none: it is the lowest floor")
  endif()
  list(JOIN violations "\n" text)
  message(FATAL_ERROR
    "app/${FOLDER} includes a folder of app/ above it or beside it:\n${text}\n"
    "The folders of app/ it may include (its floors, in its CMakeLists.txt): ${below}. A lower floor that "
    "needs a higher one declares a small interface that the higher one implements.")
endif()

if(DEFINED STAMP)
  file(WRITE ${STAMP} "app/${FOLDER}: ${FLOORS}\n")
endif()
