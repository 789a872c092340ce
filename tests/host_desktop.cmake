# Host tests of the desktop program: its own units (options, input scripts, pacing, lookups), a headless
# smoke run with a screenshot, and a screenshot of the engine sample scene in a window under Xvfb.

if(TARGET skybolt_host)
  skybolt_test_dir(host_tests host skybolt_game skybolt_host)
  if(TARGET gx_sdl)
    target_compile_definitions(host_tests PRIVATE SKYBOLT_HAVE_SDL=1)
    target_link_libraries(host_tests PRIVATE PkgConfig::SDL2)
  endif()
  if(TARGET gx_gles)
    target_compile_definitions(host_tests PRIVATE SKYBOLT_HAVE_GLES=1)
  endif()
endif()

if(TARGET skybolt AND TARGET gx_sdl)
  add_executable(png_check ${CMAKE_CURRENT_SOURCE_DIR}/host/png_check/png_check.cpp)
  target_link_libraries(png_check PRIVATE skybolt_devtools PkgConfig::SDL2)
  skybolt_target_setup(png_check)

  set(shot_dir ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
  file(MAKE_DIRECTORY ${shot_dir})
  set(run_shot ${CMAKE_CURRENT_SOURCE_DIR}/host/run_screenshot.sh)

  # The game headless for 120 frames: a PNG that is not one flat colour.
  add_test(NAME host.desktop.headless_smoke
           COMMAND bash ${run_shot} headless $<TARGET_FILE:skybolt> $<TARGET_FILE:png_check>
                   ${shot_dir}/headless_smoke.png 120 -- --size 480x800 --min-colors 2)
  set_tests_properties(host.desktop.headless_smoke PROPERTIES TIMEOUT 120)

  # Without a display (and without --headless) the program says so and runs headless.
  add_test(NAME host.desktop.no_display
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_no_display.sh $<TARGET_FILE:skybolt>
                   ${CMAKE_CURRENT_BINARY_DIR}/no_display_save)
  set_tests_properties(host.desktop.no_display PROPERTIES TIMEOUT 60)

  # --autoplay-once plays its battle to the summary line, with a relative --assets; frame caps say so.
  if(SKYBOLT_BUILD_CONTENT)
    add_test(NAME host.desktop.autoplay_once
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_autoplay_once.sh $<TARGET_FILE:skybolt>
                     ${SKYBOLT_ASSET_DIR} ${CMAKE_CURRENT_BINARY_DIR}/autoplay_once)
    set_tests_properties(host.desktop.autoplay_once PROPERTIES TIMEOUT 120)
  endif()

  # --replay exits 0 only for a replay that stayed identical to its recording.
  if(SKYBOLT_BUILD_CONTENT)
    add_test(NAME host.desktop.replay_status
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_replay_status.sh $<TARGET_FILE:skybolt>
                     ${SKYBOLT_ASSET_DIR} ${CMAKE_CURRENT_BINARY_DIR}/replay_status)
    set_tests_properties(host.desktop.replay_status PROPERTIES TIMEOUT 120)
  endif()

  # scripts/play.sh without a display: the demo plays from a temporary save, not the player's.
  if(SKYBOLT_BUILD_CONTENT)
    add_test(NAME host.desktop.play_demo
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_play_demo.sh ${CMAKE_SOURCE_DIR}
                     $<TARGET_FILE:skybolt> ${CMAKE_CURRENT_BINARY_DIR}/play_demo)
    set_tests_properties(host.desktop.play_demo PROPERTIES TIMEOUT 120)
  endif()

  # The engine sample off-screen and in a real window: every kind of drawing, checked region by region.
  add_test(NAME host.desktop.sample_offscreen
           COMMAND bash ${run_shot} headless $<TARGET_FILE:skybolt> $<TARGET_FILE:png_check>
                   ${shot_dir}/sample_offscreen.png 90 --sample -- --size 480x800 --min-colors 300 --sample)
  add_test(NAME host.desktop.sample_xvfb
           COMMAND bash ${run_shot} xvfb $<TARGET_FILE:skybolt> $<TARGET_FILE:png_check>
                   ${shot_dir}/sample_xvfb.png 90 --sample -- --size 480x800 --min-colors 300 --sample)
  # The same through the SDL_Renderer fallback (where no OpenGL ES context can be had).
  add_test(NAME host.desktop.sample_offscreen_sdl_renderer
           COMMAND bash ${run_shot} headless $<TARGET_FILE:skybolt> $<TARGET_FILE:png_check>
                   ${shot_dir}/sample_offscreen_sdl.png 90 --sample --drawing sdl -- --size 480x800 --min-colors 300 --sample)
  set_tests_properties(host.desktop.sample_offscreen host.desktop.sample_xvfb host.desktop.sample_offscreen_sdl_renderer
                       PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

  # The installed game and the Debian package (unpacked into a scratch root, then moved): each finds
  # its own content and plays a battle headless.
  find_program(SKYBOLT_DPKG_DEB dpkg-deb)
  if(SKYBOLT_DPKG_DEB AND SKYBOLT_BUILD_CONTENT)
    add_test(NAME host.desktop.package
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_package.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:png_check>)
    set_tests_properties(host.desktop.package PROPERTIES TIMEOUT 300)
  endif()
endif()
