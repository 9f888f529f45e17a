# 32-bit x86 (i386: older PCs on 32-bit Linux), by tools/cross.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(JXKVSX_TRIPLET i686-linux-gnu)
set(JXKVSX_QEMU qemu-i386)
set(JXKVSX_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
