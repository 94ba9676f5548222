# Fails when a program would load, at its start, a shared library it must do without:
#
#   cmake -DPROGRAM=<program> "-DREFUSED=<file name start>;..." -P CheckLoadedLibraries.cmake
#
# The libraries are those the dynamic loader maps before main (ldd: the program's own and theirs, all the
# way down); a name is refused when a library's file name starts with it ("libavformat.so").

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${error}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(loaded)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*([^ \t]+)")
    list(APPEND loaded ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH loaded count)
set(found)
foreach(library IN LISTS loaded)
  foreach(refused IN LISTS REFUSED)
    string(FIND "${library}" "${refused}" at)
    if(at EQUAL 0)
      list(APPEND found ${library})
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found ", " found)
  message(FATAL_ERROR "${PROGRAM} loads ${found} at its start (${count} libraries in all)")
endif()
message(STATUS "${PROGRAM}: ${count} libraries at its start, none of those refused")
