# The career run (tools/career): a short campaign by each pilot through the real screens.
if(TARGET skybolt_career AND SKYBOLT_BUILD_CONTENT)
  add_test(NAME tools.career.short_run
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/run_career.sh $<TARGET_FILE:skybolt_career>
                   ${SKYBOLT_ASSET_DIR})
  set_tests_properties(tools.career.short_run PROPERTIES TIMEOUT 300)
endif()
