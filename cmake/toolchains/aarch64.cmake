# Cross build for 64-bit ARM (arm64) with Debian's cross compiler
# (g++-aarch64-linux-gnu); the tests run under qemu-user.
#
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/toolchains/aarch64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PAIROHM_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${PAIROHM_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PAIROHM_TARGET_TRIPLE}-g++)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PAIROHM_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (and the test discovery at build time) run in the user-mode
# emulator, with the target's shared libraries from its multiarch root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${PAIROHM_TARGET_TRIPLE})
