# What the Linux cross builds share: Debian's cross compiler for JXKVSX_TRIPLET, the target's
# libraries (ncurses' terminfo library, libvterm for the tests) from the multiarch packages
# (libncurses-dev:ARCH) or, where tools/cross unpacked them, from JXKVSX_SYSROOT; and the
# programs run under qemu-user. Included by the toolchain file of each architecture, which sets
# CMAKE_SYSTEM_PROCESSOR, JXKVSX_TRIPLET and JXKVSX_QEMU, and JXKVSX_DEBIAN_ARCHITECTURE where a
# package is made, JXKVSX_DYNAMIC_LINKER (the C library's loader) where the libraries are
# unpacked.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${JXKVSX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${JXKVSX_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${JXKVSX_TRIPLET})

# The cross compiler's own libraries, then the unpacked ones; the host's multiarch directories
# (/usr/lib/TRIPLET) are searched after them, the host's own never (another triplet).
set(CMAKE_FIND_ROOT_PATH /usr/${JXKVSX_TRIPLET})
# Set on the command line (-DJXKVSX_SYSROOT=DIR) and handed on to CMake's checks of the compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES JXKVSX_SYSROOT)
if(JXKVSX_SYSROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${JXKVSX_SYSROOT})
  # Unpacked libraries are linked statically: nothing at run time has to know where they are.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  # Without the target's C library installed by multiarch, the programs are told where the
  # cross compiler's copy is; they are for the tests alone, never packaged. An RPATH, not a
  # RUNPATH: the C++ library's own libm is looked for along it too.
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,--dynamic-linker=/usr/${JXKVSX_TRIPLET}/lib/${JXKVSX_DYNAMIC_LINKER} \
-Wl,--disable-new-dtags")
  set(CMAKE_BUILD_RPATH /usr/${JXKVSX_TRIPLET}/lib)
  set(CMAKE_INSTALL_RPATH /usr/${JXKVSX_TRIPLET}/lib)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, GoogleTest's test discovery and tools/cross run the target's programs under qemu-user.
# Not with qemu's -L: it would show its directory as the programs' "/", which the tests of
# paths such as \DEV\ZERO look at.
set(CMAKE_CROSSCOMPILING_EMULATOR ${JXKVSX_QEMU})
