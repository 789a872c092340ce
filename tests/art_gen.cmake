# The art generator's own tests (python, standard library plus the Debian cairo bindings).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME content.art
           COMMAND ${Python3_EXECUTABLE} -B -m unittest -v test_art
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/art)
  set_tests_properties(content.art PROPERTIES TIMEOUT 600 LABELS content)
endif()
