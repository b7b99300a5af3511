# What the cross toolchain files share: Debian's cross compiler of
# PAIROHM_TARGET_TRIPLE, the target's own libraries and headers, and the tests
# run under the user-mode emulator PAIROHM_QEMU.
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
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIROHM_QEMU} -L /usr/${PAIROHM_TARGET_TRIPLE})
