# libFuzzer targets (clang only): one program per file in fuzz/, each fed by
# the seed corpus fuzz/corpus/<name>/.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE io)
  target_compile_options(${name} PRIVATE ${ZM_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()

# The test command runs every target briefly over its seeds; a crash, hang or
# sanitizer report fails it. New inputs go to a scratch folder, never into the repo.
enable_testing()
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -max_len=1048576
            ${work} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()
