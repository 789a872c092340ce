# libpng and FreeType for the Android build (the NDK has neither; zlib is the NDK's own). Used from
# SKYBOLT_ANDROID_DEPS/<abi> when they were built there like expat; otherwise built at configure time from
# pinned source archives, checked by SHA-256: Debian 12's archives of libpng 1.6.39 and FreeType 2.12.1,
# got with `apt-get source --download-only libpng1.6 freetype` and put in SKYBOLT_ANDROID_DEPS/src (the
# sums are those of Debian's signed source descriptions). See host/android/README.md.
set(SKYBOLT_ANDROID_ARCHIVES "${SKYBOLT_ANDROID_DEPS}/src" CACHE PATH "Pinned source archives of the Android build")
set(SKYBOLT_LIBPNG_URL "${SKYBOLT_ANDROID_ARCHIVES}/libpng1.6_1.6.39.orig.tar.gz" CACHE STRING "libpng 1.6.39 source archive")
set(SKYBOLT_LIBPNG_SHA256 "a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
    CACHE STRING "SHA-256 of the libpng archive")
set(SKYBOLT_FREETYPE_URL "${SKYBOLT_ANDROID_ARCHIVES}/freetype_2.12.1+dfsg.orig.tar.xz"
    CACHE STRING "FreeType 2.12.1 source archive")
set(SKYBOLT_FREETYPE_SHA256 "7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1"
    CACHE STRING "SHA-256 of the FreeType archive")

find_package(PNG QUIET)
find_package(Freetype QUIET)
if(NOT TARGET PNG::PNG OR NOT TARGET Freetype::Freetype)
  foreach(archive ${SKYBOLT_LIBPNG_URL} ${SKYBOLT_FREETYPE_URL})
    if(NOT archive MATCHES "^[a-z]+://" AND NOT EXISTS "${archive}")
      message(FATAL_ERROR "${archive} is missing: on Debian 12, `apt-get source --download-only libpng1.6 "
                          "freetype` fetches it (see host/android/README.md)")
    endif()
  endforeach()
  include(FetchContent)
  find_package(ZLIB REQUIRED)
  if(NOT TARGET PNG::PNG)
    set(PNG_SHARED OFF CACHE BOOL "" FORCE)
    set(PNG_STATIC ON CACHE BOOL "" FORCE)
    set(PNG_TESTS OFF CACHE BOOL "" FORCE)
    set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
    set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
    FetchContent_Declare(libpng URL ${SKYBOLT_LIBPNG_URL} URL_HASH SHA256=${SKYBOLT_LIBPNG_SHA256})
    FetchContent_MakeAvailable(libpng)
    target_include_directories(png_static INTERFACE ${libpng_SOURCE_DIR} ${libpng_BINARY_DIR})
    add_library(PNG::PNG ALIAS png_static)
  endif()
  if(NOT TARGET Freetype::Freetype)
    foreach(opt FT_DISABLE_BZIP2 FT_DISABLE_PNG FT_DISABLE_HARFBUZZ FT_DISABLE_BROTLI)
      set(${opt} ON CACHE BOOL "" FORCE)
    endforeach()
    FetchContent_Declare(freetype URL ${SKYBOLT_FREETYPE_URL} URL_HASH SHA256=${SKYBOLT_FREETYPE_SHA256})
    FetchContent_MakeAvailable(freetype)
    add_library(Freetype::Freetype ALIAS freetype)
  endif()
endif()
