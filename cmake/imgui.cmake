# Dear ImGui 1.92.2b (what the code is tested with) or a newer 1.9x release,
# built from source with our own config header. scripts/bootstrap unpacks
# Debian's imgui source package into third_party/; -DIMGUI_DIR=... takes any
# other checkout.
if(NOT IMGUI_DIR AND EXISTS ${CMAKE_SOURCE_DIR}/third_party/imgui-1.92.2b/imgui.cpp)
  set(IMGUI_DIR ${CMAKE_SOURCE_DIR}/third_party/imgui-1.92.2b CACHE PATH "Dear ImGui 1.9x source folder")
elseif(NOT IMGUI_DIR)
  file(GLOB _imgui_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/third_party/imgui-1.9*)
  list(SORT _imgui_dirs COMPARE NATURAL ORDER DESCENDING)
  list(GET _imgui_dirs 0 _imgui_first)
  set(IMGUI_DIR ${_imgui_first} CACHE PATH "Dear ImGui 1.9x source folder")
endif()
if(NOT IMGUI_DIR OR NOT EXISTS ${IMGUI_DIR}/imgui.cpp)
  message(FATAL_ERROR "Dear ImGui 1.92.2b or newer not found: run scripts/bootstrap or pass -DIMGUI_DIR=/path/to/imgui")
endif()
file(STRINGS ${IMGUI_DIR}/imgui.h _imgui_version REGEX "^#define IMGUI_VERSION ")
if(NOT _imgui_version MATCHES "\"1\\.9[2-9]")
  message(FATAL_ERROR "${IMGUI_DIR} holds ${_imgui_version}; Zindrel:Mind needs Dear ImGui 1.92.2b or a newer 1.9x release")
endif()

find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/misc/freetype/imgui_freetype.cpp
  ${IMGUI_DIR}/backends/imgui_impl_sdl2.cpp ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/backends ${IMGUI_DIR}/misc/freetype)
target_include_directories(imgui PUBLIC ${CMAKE_SOURCE_DIR}/src/ui/imgui_config)
target_compile_definitions(imgui PUBLIC IMGUI_USER_CONFIG="zm_imconfig.h")
target_link_libraries(imgui PUBLIC SDL2::SDL2 OpenGL::GL PkgConfig::FREETYPE ${CMAKE_DL_LIBS})
