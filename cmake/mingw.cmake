# What the two toolchains share. MINGW_TARGET names the cross tools.
set(CMAKE_SYSTEM_NAME Windows)

# The drivers without "-posix" lack <mutex> and <thread>.
set(CMAKE_CXX_COMPILER ${MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TARGET}-windres)
set(CMAKE_MC_COMPILER ${MINGW_TARGET}-windmc)
