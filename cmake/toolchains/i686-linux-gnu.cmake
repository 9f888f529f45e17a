# 32-bit x86 (i386: older PCs on 32-bit Linux), by tools/cross.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(JXKVSX_TRIPLET i686-linux-gnu)
set(JXKVSX_QEMU qemu-i386)
set(JXKVSX_DEBIAN_ARCHITECTURE i386)
# i386's baseline has no SSE, so GCC notes that the SSE2 count kernel's functions, which take
# and give vectors, would be passed otherwise than with SSE on: news only to a caller built
# without SSE, and those functions are internal to their file, built and called with SSE2 on.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
