# Cross build for 64-bit Windows with Debian's mingw-w64 GCC (posix thread model, which std::thread
# and std::mutex need). Static links give executables that import system DLLs only, so the test
# programs run under Wine (the emulator below) without any mingw runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSARINE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARINE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARINE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARINE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARINE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the test programs, both for ctest and for gtest_discover_tests' listing step.
find_program(TESSARINE_WINE wine)
if(TESSARINE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSARINE_WINE})
endif()
