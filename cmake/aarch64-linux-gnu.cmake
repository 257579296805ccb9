# Cross build for 64-bit ARM Linux with Debian's multiarch packages (scripts/test-arm64 installs
# them): the arm64 libraries sit in /usr/lib/aarch64-linux-gnu beside the amd64 ones, and
# their headers are shared.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and packages come from the cross toolchain's folder or the multiarch
# folders of this system; programs (pkg-config, the compilers) are this machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads only the arm64 and the architecture-free .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Test discovery and ctest run the programs through the emulator. Plain qemu-aarch64 finds the
# multiarch loader and C library at their usual places; with -L /usr/aarch64-linux-gnu the
# cross toolchain's loader would meet the multiarch C library, and fork() would hang.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
