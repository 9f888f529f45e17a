# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# The compiler and linker flags a Debian package is built with, as dpkg-buildflags gives them,
# with every hardening feature on (read-only relocations bound at start, position-independent
# executables, fortified functions, the stack protector). Sourced (bash) from the root of the
# checkout by the scripts that build with them; DEB_HOST_ARCH, when set, names the target of a
# cross build. CMake reads no CPPFLAGS, so the preprocessor's flags go with the compiler's.
# The build type that goes with them is None: the flags are Debian's alone, not CMake's too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
debian_cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
debian_ldflags="$(dpkg-buildflags --get LDFLAGS)"
debian_cmake_flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$debian_cxxflags"
  "-DCMAKE_EXE_LINKER_FLAGS=$debian_ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$debian_ldflags"
  "-DCMAKE_MODULE_LINKER_FLAGS=$debian_ldflags")
