# The test of the floor check (CheckFloors.cmake):
#
#   cmake -DROOT=<top of the tree> "-DFLOORS=<folder>:<floor>,<floor>;..." -DWORK=<scratch folder>
#         -P TestFloors.cmake
#
# Every folder of the tree passes with the floors its CMakeLists.txt names (FLOORS), and in a small tree
# of its own under WORK, planted includes of a folder above or beside are refused, by their file and
# include, while those of the folder itself, of its floors and of its tests pass; the same holds for a
# nested floor (a folder of a folder with a floor of its own) and for the folders around and below it.

cmake_minimum_required(VERSION 3.25)

set(check ${CMAKE_CURRENT_LIST_DIR}/CheckFloors.cmake)
set(failures)

# Runs the check; sets <prefix>_result and <prefix>_output.
function(run_check prefix root folder floors)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DFOLDER=${folder} "-DFLOORS=${floors}"
                          -DSTAMP=${WORK}/${folder}.stamp -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(${prefix}_result ${result} PARENT_SCOPE)
  set(${prefix}_output "${output}${error}" PARENT_SCOPE)
endfunction()

# Records WHAT as a failure unless CONDITION (the text of an if() condition) holds.
macro(expect condition what)
  cmake_language(EVAL CODE "if(NOT (${condition}))\n  list(APPEND failures [==[${what}]==])\nendif()")
endmacro()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The tree as it is.
foreach(entry IN LISTS FLOORS)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 folder)
  set(floors)
  list(LENGTH parts count)
  if(count GREATER 1)
    list(GET parts 1 floors)
    string(REPLACE "," ";" floors "${floors}")
  endif()
  run_check(tree ${ROOT} ${folder} "${floors}")
  if(NOT tree_result EQUAL 0)
    list(APPEND failures "app/${folder} fails its own floors:\n${tree_output}")
  endif()
endforeach()

# A planted tree: utilities < media < controls, signature < renderer.
set(planted ${WORK}/tree)
file(WRITE ${planted}/app/utilities/Down.h "#pragma once\n")
file(WRITE ${planted}/app/renderer/Up.h "#pragma once\n")
file(WRITE ${planted}/app/signature/Beside.h "#pragma once\n")
file(WRITE ${planted}/app/media/Own.h "#pragma once\n#include \"app/utilities/Down.h\"\n")
file(WRITE ${planted}/app/media/Clean.cpp "#include \"app/media/Own.h\"\n#include <vector>\n#include \"foundation/CLog.h\"\n")
file(WRITE ${planted}/app/media/tests/ReachesUp.cpp "#include \"app/renderer/Up.h\"\n")
file(WRITE ${planted}/app/controls/Clean.cpp "#include \"app/media/Own.h\"\n")

run_check(clean ${planted} media utilities)
expect("clean_result EQUAL 0" "a folder that includes itself and its floors is refused:\n${clean_output}")
expect("EXISTS ${WORK}/media.stamp" "a passing check writes no stamp")
run_check(lowest ${planted} utilities "")
expect("lowest_result EQUAL 0" "the lowest floor on its own is refused:\n${lowest_output}")

file(WRITE ${planted}/app/media/Planted.cpp "#include \"app/media/Own.h\"\n  #  include \"app/renderer/Up.h\"\n")
file(WRITE ${planted}/app/media/fuzz/FuzzPlanted.cpp "#include \"../../renderer/Up.h\"\n")
file(REMOVE ${WORK}/media.stamp)
run_check(up ${planted} media utilities)
expect("NOT up_result EQUAL 0" "an include of a higher floor passes")
expect("NOT EXISTS ${WORK}/media.stamp" "a failing check writes its stamp")
string(FIND "${up_output}" "app/media/Planted.cpp includes \"app/renderer/Up.h\"" at_planted)
expect("at_planted GREATER -1" "the refusal does not name the planted include:\n${up_output}")
string(FIND "${up_output}" "app/media/fuzz/FuzzPlanted.cpp includes \"../../renderer/Up.h\"" at_relative)
expect("at_relative GREATER -1" "a relative include of a higher floor is not named:\n${up_output}")
string(FIND "${up_output}" "Own.h" at_own)
expect("at_own EQUAL -1" "an include of the folder itself is named:\n${up_output}")
string(FIND "${up_output}" "ReachesUp.cpp" at_tests)
expect("at_tests EQUAL -1" "the folder's tests are named:\n${up_output}")

# Beside: controls and signature stand on one floor, and neither includes the other.
file(WRITE ${planted}/app/controls/Sideways.h "#pragma once\n#include \"app/signature/Beside.h\"\n")
run_check(beside ${planted} controls "utilities;media")
expect("NOT beside_result EQUAL 0" "an include of a folder beside passes")
string(FIND "${beside_output}" "app/controls/Sideways.h includes \"app/signature/Beside.h\"" at_beside)
expect("at_beside GREATER -1" "the refusal does not name the include beside:\n${beside_output}")

# A nested floor: media/gallery, a folder of media with a CMakeLists.txt and a floor of its own, above
# controls. Its files are its own: the enclosing folder's check leaves them out, and an include of them is
# an include of the nested floor, not of the enclosing folder.
set(nested ${WORK}/nested)
file(WRITE ${nested}/app/utilities/Down.h "#pragma once\n")
file(WRITE ${nested}/app/media/Own.h "#pragma once\n#include \"app/utilities/Down.h\"\n")
file(WRITE ${nested}/app/controls/Control.h "#pragma once\n#include \"app/media/Own.h\"\n")
file(WRITE ${nested}/app/renderer/Up.h "#pragma once\n")
file(WRITE ${nested}/app/media/gallery/CMakeLists.txt "qv_add_app_floor(FLOORS utilities media controls)\n")
file(WRITE ${nested}/app/media/gallery/Cell.h
     "#pragma once\n#include \"app/controls/Control.h\"\n#include \"../Own.h\"\n#include \"app/utilities/Down.h\"\n")
file(WRITE ${nested}/app/media/gallery/Cell.cpp "#include \"app/media/gallery/Cell.h\"\n")
file(WRITE ${nested}/app/media/gallery/tests/CellTests.cpp "#include \"app/renderer/Up.h\"\n")

run_check(gallery ${nested} media/gallery "utilities;media;controls")
expect("gallery_result EQUAL 0" "a nested floor that includes itself and its floors is refused:\n${gallery_output}")
expect("EXISTS ${WORK}/media/gallery.stamp" "a passing nested floor writes no stamp")
run_check(enclosing ${nested} media utilities)
expect("enclosing_result EQUAL 0" "the nested floor's includes are counted against the folder around it:\n${enclosing_output}")
run_check(above ${nested} controls "utilities;media")
expect("above_result EQUAL 0" "a folder below the nested floor is refused:\n${above_output}")

file(WRITE ${nested}/app/media/Reach.cpp "#include \"app/media/gallery/Cell.h\"\n")
file(WRITE ${nested}/app/controls/Reach.cpp "#include \"../media/gallery/Cell.h\"\n")
run_check(into ${nested} media utilities)
expect("NOT into_result EQUAL 0" "the folder around a nested floor includes it and passes")
string(FIND "${into_output}" "app/media/Reach.cpp includes \"app/media/gallery/Cell.h\"" at_into)
expect("at_into GREATER -1" "the refusal does not name the include of the nested floor:\n${into_output}")
run_check(below ${nested} controls "utilities;media")
expect("NOT below_result EQUAL 0" "a floor that names only the folder around a nested floor includes it and passes")
string(FIND "${below_output}" "app/controls/Reach.cpp includes \"../media/gallery/Cell.h\"" at_below)
expect("at_below GREATER -1" "the refusal does not name the relative include of the nested floor:\n${below_output}")

file(WRITE ${nested}/app/media/gallery/Planted.cpp "#include \"app/media/gallery/Cell.h\"\n#include \"../../renderer/Up.h\"\n")
run_check(gallery_up ${nested} media/gallery "utilities;media;controls")
expect("NOT gallery_up_result EQUAL 0" "a nested floor's include of a higher floor passes")
string(FIND "${gallery_up_output}" "app/media/gallery/Planted.cpp includes \"../../renderer/Up.h\"" at_gallery_up)
expect("at_gallery_up GREATER -1" "the refusal does not name the nested floor's include:\n${gallery_up_output}")
foreach(quiet Cell.h Cell.cpp CellTests.cpp)
  string(FIND "${gallery_up_output}" "${quiet}" at_quiet)
  expect("at_quiet EQUAL -1" "the refusal names ${quiet}:\n${gallery_up_output}")
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "The floor check refuses what reaches up or aside and passes every folder of the tree")
