# Dear ImGui, built from source with our own config header. Exactly the
# release the code is tested with: scripts/bootstrap unpacks it (pinned by
# SHA-256) into third_party/; -DIMGUI_DIR=... (or the environment's IMGUI_DIR)
# takes another copy of the same release. A different release stops here, so
# no build uses an untested toolkit by accident; -DZM_IMGUI_ANY_VERSION=ON lets
# one through, with a warning, for trying the next release before moving the pin.
set(ZM_IMGUI_VERSION 1.92.2b)
option(ZM_IMGUI_ANY_VERSION "Build with whatever Dear ImGui release IMGUI_DIR holds (untested)" OFF)
if(NOT IMGUI_DIR)
  if(DEFINED ENV{IMGUI_DIR} AND NOT "$ENV{IMGUI_DIR}" STREQUAL "")
    set(_imgui_default $ENV{IMGUI_DIR})
  else()
    set(_imgui_default ${CMAKE_SOURCE_DIR}/third_party/imgui-${ZM_IMGUI_VERSION})
  endif()
  set(IMGUI_DIR ${_imgui_default} CACHE PATH "Dear ImGui ${ZM_IMGUI_VERSION} source folder" FORCE)
endif()
if(NOT EXISTS ${IMGUI_DIR}/imgui.cpp OR NOT EXISTS ${IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui ${ZM_IMGUI_VERSION} not found in ${IMGUI_DIR}: run scripts/bootstrap, "
                      "or pass -DIMGUI_DIR=/path/to/imgui-${ZM_IMGUI_VERSION}")
endif()
file(STRINGS ${IMGUI_DIR}/imgui.h _imgui_line REGEX "^#define IMGUI_VERSION +\"")
string(REGEX REPLACE "^#define IMGUI_VERSION +\"([^\"]*)\".*$" "\\1" _imgui_found "${_imgui_line}")
if(NOT _imgui_found STREQUAL ZM_IMGUI_VERSION)
  if(ZM_IMGUI_ANY_VERSION)
    message(WARNING "Building with Dear ImGui ${_imgui_found} from ${IMGUI_DIR}, not the tested ${ZM_IMGUI_VERSION} (ZM_IMGUI_ANY_VERSION)")
  else()
    message(FATAL_ERROR "${IMGUI_DIR} holds Dear ImGui ${_imgui_found}; Zindrel:Mind is built and tested with exactly "
                        "${ZM_IMGUI_VERSION}. Run scripts/bootstrap for it (and -DIMGUI_DIR= to forget this folder), "
                        "or add -DZM_IMGUI_ANY_VERSION=ON to try this release anyway.")
  endif()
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
