# Reliability: progress that survives SIGKILL, clock changes, damaged content, asset names that stay in
# the asset folder, the save file's mode, a missing asset folder, and a soak (short here;
# SKYBOLT_SOAK_LONG=1 for the hour of game time). See docs/reliability.md.
add_executable(reliability_player ${CMAKE_CURRENT_SOURCE_DIR}/reliability/player/player_main.cpp)
target_link_libraries(reliability_player PRIVATE skybolt_game gx_core)
target_compile_definitions(reliability_player PRIVATE SKYBOLT_ASSETS="${SKYBOLT_ASSET_DIR}")
skybolt_target_setup(reliability_player)

skybolt_test_dir(reliability_tests reliability skybolt_test_support skybolt_game gx_core)
add_dependencies(reliability_tests reliability_player)
set(rel_program "")
if(TARGET skybolt)
  set(rel_program $<TARGET_FILE:skybolt>)
  add_dependencies(reliability_tests skybolt)
endif()
target_compile_definitions(reliability_tests PRIVATE SKYBOLT_PLAYER="$<TARGET_FILE:reliability_player>"
                                                     SKYBOLT_PROGRAM="${rel_program}")
