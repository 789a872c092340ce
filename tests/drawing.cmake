# The OpenGL ES backend off-screen: the game's screens and the sample scene on several screen shapes.
find_package(PNG QUIET)
if(TARGET gx_gles AND TARGET skybolt_devtools AND TARGET PNG::PNG)
  skybolt_test_dir(drawing_tests drawing skybolt_game skybolt_devtools gx_gles gx_core PNG::PNG)
endif()
