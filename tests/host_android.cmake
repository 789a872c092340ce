# The GBK table generator for builds without a GBK converter (Android): it must find every code.
add_executable(gbk_table ${CMAKE_SOURCE_DIR}/host/android/tools/gbk_table.cpp)
skybolt_target_setup(gbk_table)
add_test(NAME host.android.gbk_table COMMAND gbk_table --check)

# The game's text conversions as the Android build makes them: the built-in GBK table alone, no iconv.
add_executable(builtin_gbk_tests ${CMAKE_CURRENT_SOURCE_DIR}/game/app/common_test.cpp
                                 ${CMAKE_SOURCE_DIR}/Classes/Common/Common.cpp)
target_include_directories(builtin_gbk_tests PRIVATE ${CMAKE_SOURCE_DIR}/Classes)
target_compile_definitions(builtin_gbk_tests PRIVATE SKYBOLT_BUILTIN_GBK=1)
target_link_libraries(builtin_gbk_tests PRIVATE gx_core GTest::gtest GTest::gtest_main)
skybolt_target_setup(builtin_gbk_tests)
gtest_discover_tests(builtin_gbk_tests TEST_PREFIX "builtin_gbk." DISCOVERY_TIMEOUT 60)

# What the shipped library shows the loader: only the JNI entry points, 16 KB-aligned segments, and
# none of the developer tools inside (scripts/arm.sh runs it on the arm64 library too, with the
# target's binutils).
if(TARGET skybolt_jni)
  if(CMAKE_READELF AND CMAKE_NM)
    set(SKYBOLT_READELF ${CMAKE_READELF})
    set(SKYBOLT_NM ${CMAKE_NM})
  else()
    find_program(SKYBOLT_READELF NAMES readelf)
    find_program(SKYBOLT_NM NAMES nm)
  endif()
  if(SKYBOLT_READELF AND SKYBOLT_NM)
    add_test(NAME host.android.library_shape
             COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:skybolt_jni> -DREADELF=${SKYBOLT_READELF}
                     -DNM=${SKYBOLT_NM} -P ${CMAKE_CURRENT_SOURCE_DIR}/host/android_library_check.cmake)
  endif()
endif()

# The Android-side library's pieces that do not need a device, on the desktop.
add_executable(android_host_tests ${CMAKE_CURRENT_SOURCE_DIR}/host/android/logcat_test.cpp
                                  ${CMAKE_SOURCE_DIR}/host/android/jni/logcat.cpp)
target_include_directories(android_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/host/android/jni)
target_link_libraries(android_host_tests PRIVATE gx_core GTest::gtest GTest::gtest_main)
skybolt_target_setup(android_host_tests)
gtest_discover_tests(android_host_tests DISCOVERY_TIMEOUT 60)

# The app's manifest and resource files are well-formed XML (no SDK here to build them).
find_program(SKYBOLT_XMLLINT NAMES xmllint)
if(SKYBOLT_XMLLINT)
  file(GLOB_RECURSE android_xml CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/android/app/src/main/*.xml)
  add_test(NAME host.android.manifest_xml COMMAND ${SKYBOLT_XMLLINT} --noout ${android_xml})
endif()
