# The Android-side library on the desktop JVM: a tiny Java host with the host class's path loads it,
# starts it headless, steps frames, calls through the bridge both ways and shuts it down.

find_package(Java COMPONENTS Development Runtime QUIET)
# A cross build runs the test in the target's JVM (SKYBOLT_TARGET_JAVA) through the emulator; the
# classes are the build machine's javac output either way.
set(SKYBOLT_TARGET_JAVA "" CACHE FILEPATH "The target's java program (cross builds)")
set(host_java_run ${Java_JAVA_EXECUTABLE})
if(CMAKE_CROSSCOMPILING)
  set(host_java_run "")
  if(SKYBOLT_TARGET_JAVA)
    set(host_java_run ${CMAKE_CROSSCOMPILING_EMULATOR} ${SKYBOLT_TARGET_JAVA})
  endif()
endif()
if(TARGET skybolt_jni AND Java_JAVAC_EXECUTABLE AND host_java_run)
  if(SKYBOLT_SANITIZE)
    # A sanitized library cannot be loaded into a JVM that was not started with the sanitizer runtime.
    message(STATUS "Java host test left out of the sanitizer build")
  else()
    set(java_classes ${CMAKE_CURRENT_BINARY_DIR}/java-classes)
    file(GLOB host_java_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/android/java/com/vk/brontel/*.java
         ${CMAKE_CURRENT_SOURCE_DIR}/host/java/com/vk/brontel/*.java)
    add_custom_command(OUTPUT ${java_classes}/.stamp
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${java_classes}
                       COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${java_classes}
                               ${host_java_sources}
                       COMMAND ${CMAKE_COMMAND} -E touch ${java_classes}/.stamp
                       DEPENDS ${host_java_sources}
                       COMMENT "Compiling the Java test host"
                       VERBATIM)
    add_custom_target(host_java_classes ALL DEPENDS ${java_classes}/.stamp)
    add_dependencies(host_java_classes skybolt_jni)
    set(java_data ${CMAKE_CURRENT_BINARY_DIR}/host_java_data)
    add_test(NAME host.java
             COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                     ${host_java_run} -Xcheck:jni -cp ${java_classes} com.vk.brontel.HostTest
                     $<TARGET_FILE:skybolt_jni> ${SKYBOLT_ASSET_DIR} ${java_data})
    set_tests_properties(host.java PROPERTIES TIMEOUT 300 FAIL_REGULAR_EXPRESSION "FAIL |FATAL ERROR"
                                              FIXTURES_SETUP host_java_save)
    # The next launch after the exit is a new process (the activity ends the one that ran the game): it
    # starts from the save the run before left.
    add_test(NAME host.java.relaunch
             COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                     ${host_java_run} -Xcheck:jni -cp ${java_classes} com.vk.brontel.HostTest
                     $<TARGET_FILE:skybolt_jni> ${SKYBOLT_ASSET_DIR} ${java_data} --relaunch)
    set_tests_properties(host.java.relaunch PROPERTIES TIMEOUT 300 FAIL_REGULAR_EXPRESSION "FAIL |FATAL ERROR"
                                                       FIXTURES_REQUIRED host_java_save)
  endif()
endif()

# The app's activity compiles (javac against a stand-in of the Android API it uses: no SDK here).
if(Java_JAVAC_EXECUTABLE)
  file(GLOB_RECURSE android_stub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/android_stubs/*.java)
  file(GLOB android_app_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/host/android/app/src/main/java/com/vk/brontel/*.java)
  add_test(NAME host.android.activity_compiles
           COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror
                   -d ${CMAKE_CURRENT_BINARY_DIR}/android-activity-classes ${android_stub_sources}
                   ${CMAKE_SOURCE_DIR}/host/android/java/com/vk/brontel/GameRenderer.java ${android_app_sources})
endif()
