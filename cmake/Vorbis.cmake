# OGG Vorbis decoding through libvorbisfile, as the target skybolt_vorbisfile.
# Debian: the libvorbis-dev package, through pkg-config. Android: the NDK has neither libogg nor
# libvorbis. They are taken from SKYBOLT_ANDROID_DEPS/<abi> when built there (see host/android/README.md),
# otherwise fetched at configure time at pinned releases, checked against their SHA-256, and built
# statically with the library.
add_library(skybolt_vorbisfile INTERFACE)
if(NOT ANDROID)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET GLOBAL vorbisfile)
  target_link_libraries(skybolt_vorbisfile INTERFACE PkgConfig::VORBISFILE)
else()
  find_package(Vorbis CONFIG QUIET)
  if(TARGET Vorbis::vorbisfile)
    target_link_libraries(skybolt_vorbisfile INTERFACE Vorbis::vorbisfile)
  else()
    include(FetchContent)
    FetchContent_Declare(ogg
      URL https://downloads.xiph.org/releases/ogg/libogg-1.3.5.tar.xz
      URL_HASH SHA256=c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705
      OVERRIDE_FIND_PACKAGE)
    FetchContent_Declare(vorbis
      URL https://downloads.xiph.org/releases/vorbis/libvorbis-1.3.7.tar.xz
      URL_HASH SHA256=b33cc4934322bcbf6efcbacf49e3ca01aadbea4114ec9589d1b1e9d20f72954b)
    set(BUILD_SHARED_LIBS OFF)
    set(INSTALL_DOCS OFF CACHE BOOL "" FORCE)
    FetchContent_MakeAvailable(ogg vorbis)
    target_link_libraries(skybolt_vorbisfile INTERFACE vorbisfile)
  endif()
endif()
