# The GBK table generator for builds without a GBK converter (Android): it must find every code.
add_executable(gbk_table ${CMAKE_SOURCE_DIR}/host/android/tools/gbk_table.cpp)
skybolt_target_setup(gbk_table)
add_test(NAME host.android.gbk_table COMMAND gbk_table --check)
