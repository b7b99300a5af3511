# Cross build for 32-bit ARM with hardware floating point (armhf) with Debian's cross compiler
# (g++-arm-linux-gnueabihf); the tests run under qemu-user.
#
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(PAIROHM_TARGET_TRIPLE arm-linux-gnueabihf)
set(PAIROHM_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
