# Cross builds for the phone's CPUs on a Debian machine (CI): -DSKYBOLT_CROSS_TRIPLE=aarch64-linux-gnu or
# arm-linux-gnueabihf, -DSKYBOLT_CROSS_PREFIX=<folder with the target's expat and googletest unpacked>;
# -DSKYBOLT_CROSS_CLANG=ON compiles with clang 16 for the same target (GCC's C++ library and linker).
# Test programs run through qemu-user with the cross C library (CMAKE_CROSSCOMPILING_EMULATOR, which
# ctest and gtest_discover_tests use).
set(CMAKE_SYSTEM_NAME Linux)
if(SKYBOLT_CROSS_TRIPLE MATCHES "^aarch64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(qemu qemu-aarch64)
else()
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
  set(qemu qemu-arm)
endif()
if(SKYBOLT_CROSS_CLANG)
  set(CMAKE_C_COMPILER clang-16)
  set(CMAKE_CXX_COMPILER clang++-16)
  set(CMAKE_C_COMPILER_TARGET ${SKYBOLT_CROSS_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${SKYBOLT_CROSS_TRIPLE})
else()
  set(CMAKE_C_COMPILER ${SKYBOLT_CROSS_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${SKYBOLT_CROSS_TRIPLE}-g++)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${SKYBOLT_CROSS_TRIPLE} -E
    LD_LIBRARY_PATH=${SKYBOLT_CROSS_PREFIX}/usr/lib/${SKYBOLT_CROSS_TRIPLE}:${SKYBOLT_CROSS_PREFIX}/lib/${SKYBOLT_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${SKYBOLT_CROSS_PREFIX} /usr/${SKYBOLT_CROSS_TRIPLE})
list(APPEND CMAKE_LIBRARY_PATH ${SKYBOLT_CROSS_PREFIX}/usr/lib/${SKYBOLT_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# Header-only packages (nlohmann-json) come from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
