# CMake toolchain file for tosk guests on arm:
#     cmake -DCMAKE_TOOLCHAIN_FILE=.../tosk-arm.cmake SOURCE && cmake --build .
# builds each executable as a guest image (NAME.exe) with tosk-cc --arch arm.
set(TOSK_ARCH arm)
include("${CMAKE_CURRENT_LIST_DIR}/tosk-guest.cmake")
