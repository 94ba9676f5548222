# Installs the build into a folder of its own (DESTDIR) and checks what arrived: the program, its
# libraries, the plug-in, the generated resources, the command, the desktop files and the user guide with the
# pictures it shows; nothing of the build itself (no CMake files, test program or static library); with
# STRIP, no debugging sections.
# cmake -DBUILD_DIR=... -DSTAGE=... -DOBJDUMP=... [-DSTRIP=ON] -P CheckInstall.cmake

file(REMOVE_RECURSE "${STAGE}")
set(prefix /usr)
set(arguments --install "${BUILD_DIR}" --prefix ${prefix})
if(STRIP)
  list(APPEND arguments --strip)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${STAGE}" ${CMAKE_COMMAND} ${arguments}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(root "${STAGE}${prefix}")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
set(problems "")

# What must be there.
foreach(expected
    lib/dabwork/Dabwork lib/dabwork/plugins/libDeskBridge.so bin/dabwork bin/dabwork-thumbnailer
    share/applications/dabwork.desktop share/icons/hicolor/scalable/apps/dabwork.svg
    share/mime/packages/dabwork.xml share/thumbnailers/dabwork.thumbnailer share/doc/dabwork/user-guide.md)
  if(NOT EXISTS "${root}/${expected}")
    string(APPEND problems "missing: ${expected}\n")
  endif()
endforeach()
foreach(library QVMath QVComputationalGeometry QVFoundation QVGraphics3 QVShaders3 tk)
  file(GLOB found "${root}/lib/dabwork/lib${library}.so.*")
  if(NOT found)
    string(APPEND problems "missing: lib/dabwork/lib${library}.so.*\n")
  endif()
endforeach()
foreach(kind textures sounds icons examples)
  file(GLOB found "${root}/lib/dabwork/resources/${kind}/*")
  if(NOT found)
    string(APPEND problems "missing: lib/dabwork/resources/${kind}/\n")
  endif()
endforeach()

# The desktop entry takes the program's links and offers its two quick actions.
set(entry "${root}/share/applications/dabwork.desktop")
if(EXISTS "${entry}")
  file(READ "${entry}" entry_text)
  foreach(expected "x-scheme-handler/dabwork;" "Exec=dabwork %u" "Actions=LoadPhoto;TakePhoto;"
          "Exec=dabwork --shortcut=load-photo" "Exec=dabwork --shortcut=take-photo")
    string(FIND "${entry_text}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND problems "the desktop entry lacks: ${expected}\n")
    endif()
  endforeach()
endif()

# The user guide's pictures lie where its links look, beside it.
set(guide "${root}/share/doc/dabwork/user-guide.md")
if(EXISTS "${guide}")
  file(READ "${guide}" guide_text)
  # The links' targets, without the brackets, which would hold a CMake list together.
  string(REGEX MATCHALL "\\(pictures/[A-Za-z0-9_.-]+\\)" links "${guide_text}")
  if(NOT links)
    string(APPEND problems "the user guide shows no pictures\n")
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${link}")
    if(NOT EXISTS "${root}/share/doc/dabwork/${picture}")
      string(APPEND problems "the user guide's picture is missing: share/doc/dabwork/${picture}\n")
    endif()
  endforeach()
endif()

# What must not: anything but the program's own files.
foreach(path IN LISTS installed)
  if(path MATCHES "CMakeFiles|\\.cmake$|\\.a$|\\.o$|Tests$|Generator$|CTestTestfile|/batches/")
    string(APPEND problems "a file of the build: ${path}\n")
  elseif(NOT path MATCHES "^(lib/dabwork/|bin/dabwork(-thumbnailer)?$|share/(applications|icons|mime|thumbnailers)/|share/doc/dabwork/(user-guide\\.md|pictures/[^/]+\\.png)$)")
    string(APPEND problems "out of place: ${path}\n")
  endif()
endforeach()

# Stripped binaries carry no debugging sections.
if(STRIP)
  file(GLOB binaries "${root}/lib/dabwork/Dabwork" "${root}/bin/dabwork-thumbnailer" "${root}/lib/dabwork/lib*.so.*.*" "${root}/lib/dabwork/plugins/*.so")
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${OBJDUMP} -h "${binary}" OUTPUT_VARIABLE sections RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR sections MATCHES "\\.debug_info")
      string(RELATIVE_PATH name "${root}" "${binary}")
      string(APPEND problems "not stripped: ${name}\n")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE "${STAGE}")
if(problems)
  message(FATAL_ERROR "The installed tree is not what it should be:\n${problems}")
endif()
list(LENGTH installed count)
message(STATUS "Installed ${count} files, all of them the program's own")
