# The settings store survives SIGKILL at any instant: a child changes the store in a loop and is
# killed at random moments; every surviving file must be a state that was once complete.
add_executable(store_crash ${CMAKE_CURRENT_SOURCE_DIR}/crash/store_crash.cpp)
target_link_libraries(store_crash PRIVATE gx_core)
target_include_directories(store_crash PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
skybolt_target_setup(store_crash)
add_test(NAME store_crash COMMAND store_crash --rounds 300 --seconds 15 --dir ${CMAKE_CURRENT_BINARY_DIR}/store_crash_work)
set_tests_properties(store_crash PROPERTIES TIMEOUT 60)
