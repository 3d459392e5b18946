set(MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--high-entropy-va)
