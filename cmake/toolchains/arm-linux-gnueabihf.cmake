# 32-bit Arm with hardware floating point (armhf: a Raspberry Pi on a 32-bit system), by
# tools/cross.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(JXKVSX_TRIPLET arm-linux-gnueabihf)
set(JXKVSX_QEMU qemu-arm)
set(JXKVSX_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
