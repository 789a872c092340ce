# One place for warnings and sanitizer flags; every target of ours calls skybolt_target_setup().
function(skybolt_target_setup tgt)
  target_compile_options(${tgt} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  # GCC alone can limit shadowing warnings to locals; clang's -Wshadow takes members and globals too.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${tgt} PRIVATE -Wshadow=local)
  endif()
  # GCC 12 reports std::string copies as overlapping memcpy at -O3 (a known false positive of that version).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${tgt} PRIVATE -Wno-restrict)
  endif()
  if(SKYBOLT_WERROR)
    target_compile_options(${tgt} PRIVATE -Werror)
  endif()
endfunction()

if(SKYBOLT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The simulation must give the same frames on every ABI and compiler: no fused multiply-add
# contraction (GCC contracts across statements on aarch64 by default, clang within one).
add_compile_options(-ffp-contract=off)
