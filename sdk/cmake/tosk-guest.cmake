# What the toolchain files of both targets share: set TOSK_ARCH, then
# include this file. Guests are built with tosk-cc, found beside this file:
# in the source tree sdk/tosk-cc, installed PREFIX/bin/tosk-cc (this file
# being in PREFIX/share/tosk/cmake).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR ${TOSK_ARCH})

find_program(TOSK_CC tosk-cc PATHS "${CMAKE_CURRENT_LIST_DIR}/.." "${CMAKE_CURRENT_LIST_DIR}/../../../bin"
             NO_DEFAULT_PATH)
if(NOT TOSK_CC)
    message(FATAL_ERROR "tosk-cc is not beside ${CMAKE_CURRENT_LIST_FILE}: reinstall tosk")
endif()
set(CMAKE_C_COMPILER "${TOSK_CC}")
set(CMAKE_ASM_COMPILER "${TOSK_CC}")
# The target, on every command line, whatever CMAKE_C_FLAGS the project
# or its user sets: CMake's way of naming a cross compiler's target.
foreach(lang C ASM)
    set(CMAKE_${lang}_COMPILER_TARGET ${TOSK_ARCH})
    set(CMAKE_${lang}_COMPILE_OPTIONS_TARGET "--arch=")
endforeach()
# An executable is a guest image.
set(CMAKE_EXECUTABLE_SUFFIX_C .exe)
set(CMAKE_EXECUTABLE_SUFFIX_ASM .exe)

# Static libraries are archives of the target's objects, made with the
# target's own ar and ranlib, which tosk-cc names.
foreach(tool ar ranlib)
    string(TOUPPER "${tool}" name)
    execute_process(COMMAND "${TOSK_CC}" "--arch=${TOSK_ARCH}" "-print-prog-name=${tool}"
                    OUTPUT_VARIABLE CMAKE_${name} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()

# Programs run on this machine; libraries, headers and packages must be
# the guests' own, never this machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
