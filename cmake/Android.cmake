# Android builds (the NDK's toolchain file sets ANDROID and ANDROID_ABI): the libraries the engine
# needs are looked up in SKYBOLT_ANDROID_DEPS/<abi> (expat built for that ABI, nlohmann-json's
# CMake package), since the NDK has neither. See host/android/README.md.
if(ANDROID)
  set(SKYBOLT_ANDROID_DEPS "" CACHE PATH "Folder with <abi>/ prefixes holding expat and nlohmann-json")
  if(SKYBOLT_ANDROID_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${SKYBOLT_ANDROID_DEPS}/${ANDROID_ABI})
    list(APPEND CMAKE_PREFIX_PATH ${SKYBOLT_ANDROID_DEPS}/${ANDROID_ABI})
  endif()
  foreach(opt SKYBOLT_BUILD_TESTS SKYBOLT_BUILD_BENCH SKYBOLT_BUILD_SDL SKYBOLT_BUILD_CONTENT)
    set(${opt} OFF CACHE BOOL "" FORCE)
  endforeach()
endif()
