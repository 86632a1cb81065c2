# Cross-builds drivemend for 64-bit Windows with Debian's MinGW-w64 and runs
# what it built under Wine. The libraries the target links besides the
# compiler's own (libsodium, GoogleTest) come from the sysroot that
# scripts/windows-deps.sh builds: build/windows-sysroot, or the folder
# named by DRIVEMEND_WINDOWS_SYSROOT in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread, std::mutex and friends work; the
# win32 one leaves them out with GCC 12.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# One executable that runs from a stick: the C++ runtime, libgcc and
# winpthreads are linked in, so nothing but Windows' own DLLs is needed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

get_filename_component(DRIVEMEND_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(DEFINED ENV{DRIVEMEND_WINDOWS_SYSROOT})
  set(DRIVEMEND_WINDOWS_SYSROOT "$ENV{DRIVEMEND_WINDOWS_SYSROOT}")
else()
  set(DRIVEMEND_WINDOWS_SYSROOT "${DRIVEMEND_SOURCE_DIR}/build/windows-sysroot")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${DRIVEMEND_WINDOWS_SYSROOT}")
set(CMAKE_PREFIX_PATH "${DRIVEMEND_WINDOWS_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine in the project's own prefix, quiet and with the code page drivemend's
# users have (scripts/wine-env.sh): ctest and the test discovery run every
# .exe through it.
set(CMAKE_CROSSCOMPILING_EMULATOR "${DRIVEMEND_SOURCE_DIR}/scripts/wine-env.sh;wine")
