# 64-bit Arm (arm64: a Raspberry Pi 3, 4 or 5 on a 64-bit system), by tools/cross.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(JXKVSX_TRIPLET aarch64-linux-gnu)
set(JXKVSX_QEMU qemu-aarch64)
set(JXKVSX_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
