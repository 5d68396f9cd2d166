find_package(GTest REQUIRED)
include(GoogleTest)

# One test program per folder under tests/, linked against the layer it checks.
function(zm_test dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${dir} ${srcs})
  target_link_libraries(test_${dir} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(test_${dir} PRIVATE ${ZM_WARNINGS})
  target_compile_definitions(test_${dir} PRIVATE ZM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${dir} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

zm_test(base base)
zm_test(model model)
zm_test(io io)
zm_test(io_exchange io)
if(ZM_GUI)
  zm_sources(support_srcs tests/support)
  add_library(test_support STATIC ${support_srcs})
  target_link_libraries(test_support PUBLIC ui GTest::gtest)
  target_compile_options(test_support PRIVATE ${ZM_WARNINGS})
  target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_support PUBLIC ZM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  zm_test(ui ui test_support)
  zm_test(paint paint test_support)
  zm_test(layout paint test_support)
  zm_test(app app test_support)
  # Real-window tests: the real binary under Xvfb.
  file(GLOB e2e CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.sh)
  foreach(script ${e2e})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME e2e.${name} COMMAND bash ${script} $<TARGET_FILE:zindrel-mind> ${CMAKE_BINARY_DIR}/e2e)
    # 77: a script that cannot run here says so and is counted as skipped.
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 180 LABELS e2e SKIP_RETURN_CODE 77)
  endforeach()
  # The window's picture against the headless driver's picture of the same state.
  add_executable(headless_picture ${CMAKE_SOURCE_DIR}/tests/e2e/headless_picture.cpp)
  target_link_libraries(headless_picture PRIVATE app test_support)
  target_compile_options(headless_picture PRIVATE ${ZM_WARNINGS})
  add_test(NAME e2e.window_paints_as_headless
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/window_paints_as_headless.sh $<TARGET_FILE:zindrel-mind> $<TARGET_FILE:headless_picture> ${CMAKE_BINARY_DIR}/e2e)
  set_tests_properties(e2e.window_paints_as_headless PROPERTIES TIMEOUT 180 LABELS e2e)
endif()

# XMind interoperability: the official XMind SDK (npm, installed from the lock
# file by the script, cached outside the tree) against our import and export;
# skipped without Node.js or the registry, a failure instead under ZM_CI=1.
add_executable(xmind_interop ${CMAKE_SOURCE_DIR}/tests/interop/xmind_interop.cpp)
target_link_libraries(xmind_interop PRIVATE io)
target_compile_options(xmind_interop PRIVATE ${ZM_WARNINGS})
add_test(NAME interop.xmind
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/interop/run.sh $<TARGET_FILE:xmind_interop> ${CMAKE_BINARY_DIR}/interop)
set_tests_properties(interop.xmind PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77 LABELS interop)

# What `cmake --install` puts in place, installed into a DESTDIR and checked
# with the desktop's validators.
if(ZM_GUI)
  add_test(NAME install.desktop_files
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-check ${PROJECT_VERSION})
  set_tests_properties(install.desktop_files PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS install)
endif()

# The layer check (scripts/check-layers, run by scripts/test over the tree)
# must catch includes against the table: faults planted in a copy of src/.
add_test(NAME layers.check_catches_faults
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_BINARY_DIR}/check-layers)
