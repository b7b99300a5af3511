# Cross build for 64-bit ARM (arm64) with Debian's cross compiler
# (g++-aarch64-linux-gnu); the tests run under qemu-user.
#
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/toolchains/aarch64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PAIROHM_TARGET_TRIPLE aarch64-linux-gnu)
set(PAIROHM_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
