# The content checker's own tests: it passes on the generated content and names each fault of a
# broken copy (python, standard library only).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME content.checker
           COMMAND ${Python3_EXECUTABLE} -B -m unittest -v test_check_content
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/content)
  set_tests_properties(content.checker PROPERTIES TIMEOUT 600 LABELS content)
  # Stage maps edited in Tiled: the project's types, a Tiled re-save that keeps its edit, broken maps.
  add_test(NAME content.tiled_maps
           COMMAND ${Python3_EXECUTABLE} -B -m unittest -v test_tiled_maps
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/content)
  set_tests_properties(content.tiled_maps PROPERTIES TIMEOUT 600 LABELS content)
endif()
