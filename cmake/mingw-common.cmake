# Shared part of the mingw-w64 toolchains, linked statically. The win32 thread
# model: the posix one links libwinpthread, which imports functions that
# Windows XP does not have (GetTickCount64). It has no std::thread or
# std::mutex in GCC 12: the tests use small stand-ins (tests/support,
# tests/third_party/gtest-custom).
find_program(CMAKE_CXX_COMPILER NAMES ${ZYM_MINGW_TRIPLE}-g++-win32 REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ZYM_MINGW_TRIPLE}-gcc-win32 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZYM_MINGW_TRIPLE}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${ZYM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows programs built here run under Wine for the tests.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../script/wine-run)
