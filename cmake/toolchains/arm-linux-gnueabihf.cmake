# 32-bit Arm with hardware floating point (armhf: a Raspberry Pi on a 32-bit system), by
# tools/cross.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(JXKVSX_TRIPLET arm-linux-gnueabihf)
set(JXKVSX_QEMU qemu-arm)
set(JXKVSX_DEBIAN_ARCHITECTURE armhf)
# GCC notes at every std::span passed by value that GCC 7.1 changed how it is passed on Arm:
# news only to code linked with objects built by an older compiler, which nothing here is.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
