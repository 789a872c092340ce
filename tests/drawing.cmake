# The OpenGL ES backend off-screen: the game's screens and the sample scene on several screen shapes.
if(TARGET gx_gles AND TARGET skybolt_sample)
  skybolt_test_dir(drawing_tests drawing skybolt_game skybolt_sample gx_gles gx_core)
endif()
