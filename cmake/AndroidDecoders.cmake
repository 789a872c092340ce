# libpng and FreeType for the Android build (the NDK has neither; zlib is the NDK's own). Found in
# SKYBOLT_ANDROID_DEPS/<abi> like expat when they were built there, else fetched at configure time at
# pinned versions (tag and archive hash). See host/android/README.md.
find_package(PNG QUIET)
find_package(Freetype QUIET)
if(NOT TARGET PNG::PNG OR NOT TARGET Freetype::Freetype)
  include(FetchContent)
  find_package(ZLIB REQUIRED)
  if(NOT TARGET PNG::PNG)
    set(PNG_SHARED OFF CACHE BOOL "" FORCE)
    set(PNG_TESTS OFF CACHE BOOL "" FORCE)
    set(PNG_TOOLS OFF CACHE BOOL "" FORCE)
    set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
    FetchContent_Declare(libpng
      URL ${SKYBOLT_LIBPNG_URL}
      URL_HASH SHA256=${SKYBOLT_LIBPNG_SHA256})
    FetchContent_MakeAvailable(libpng)
    add_library(PNG::PNG ALIAS png_static)
    target_include_directories(png_static INTERFACE ${libpng_SOURCE_DIR} ${libpng_BINARY_DIR})
  endif()
  if(NOT TARGET Freetype::Freetype)
    foreach(opt FT_DISABLE_BZIP2 FT_DISABLE_PNG FT_DISABLE_HARFBUZZ FT_DISABLE_BROTLI)
      set(${opt} ON CACHE BOOL "" FORCE)
    endforeach()
    FetchContent_Declare(freetype
      URL ${SKYBOLT_FREETYPE_URL}
      URL_HASH SHA256=${SKYBOLT_FREETYPE_SHA256})
    FetchContent_MakeAvailable(freetype)
    add_library(Freetype::Freetype ALIAS freetype)
  endif()
endif()
