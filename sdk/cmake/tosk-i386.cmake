# CMake toolchain file for tosk guests on i386:
#     cmake -DCMAKE_TOOLCHAIN_FILE=.../tosk-i386.cmake SOURCE && cmake --build .
# builds each executable as a guest image (NAME.exe) with tosk-cc --arch i386.
set(TOSK_ARCH i386)
include("${CMAKE_CURRENT_LIST_DIR}/tosk-guest.cmake")
