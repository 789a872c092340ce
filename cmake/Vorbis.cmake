# OGG Vorbis decoding through libvorbisfile, as the target skybolt_vorbisfile.
# Debian: the libvorbis-dev package, through pkg-config. Android: the NDK has neither libogg nor
# libvorbis. They are taken from SKYBOLT_ANDROID_DEPS/<abi> when built there (see host/android/README.md),
# otherwise fetched at configure time at pinned releases, checked against their SHA-256, and built
# statically with the library. The two sums were checked against Debian 12's signed source descriptions
# of the same release archives (libogg_1.3.5.orig.tar.xz, libvorbis_1.3.7.orig.tar.gz).
add_library(skybolt_vorbisfile INTERFACE)
if(NOT ANDROID)
  # Looked up as plain libraries, so a cross build finds the target's copies in its find root.
  find_path(SKYBOLT_VORBIS_INCLUDE vorbis/vorbisfile.h)
  find_library(SKYBOLT_VORBISFILE_LIB vorbisfile)
  find_library(SKYBOLT_VORBIS_LIB vorbis)
  find_library(SKYBOLT_OGG_LIB ogg)
  if(NOT SKYBOLT_VORBIS_INCLUDE OR NOT SKYBOLT_VORBISFILE_LIB OR NOT SKYBOLT_VORBIS_LIB OR NOT SKYBOLT_OGG_LIB)
    message(FATAL_ERROR "libvorbisfile not found: install libvorbis-dev (scripts/setup.sh); a cross build "
                        "needs the target's libvorbis-dev, libvorbis0a, libvorbisfile3, libogg-dev and libogg0 "
                        "in its prefix")
  endif()
  target_include_directories(skybolt_vorbisfile INTERFACE ${SKYBOLT_VORBIS_INCLUDE})
  target_link_libraries(skybolt_vorbisfile INTERFACE ${SKYBOLT_VORBISFILE_LIB} ${SKYBOLT_VORBIS_LIB}
                                                     ${SKYBOLT_OGG_LIB} m)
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
      URL https://downloads.xiph.org/releases/vorbis/libvorbis-1.3.7.tar.gz
      URL_HASH SHA256=0e982409a9c3fc82ee06e08205b1355e5c6aa4c36bca58146ef399621b0ce5ab)
    set(BUILD_SHARED_LIBS OFF)
    set(INSTALL_DOCS OFF CACHE BOOL "" FORCE)
    FetchContent_MakeAvailable(ogg vorbis)
    target_link_libraries(skybolt_vorbisfile INTERFACE vorbisfile)
  endif()
endif()
