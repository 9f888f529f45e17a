# IBM Z (s390x), the big-endian host the tests are run on, by tools/cross; no package is made.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(JXKVSX_TRIPLET s390x-linux-gnu)
set(JXKVSX_QEMU qemu-s390x)
set(JXKVSX_DYNAMIC_LINKER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
