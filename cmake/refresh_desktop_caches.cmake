# Run by `cmake --install` after the files are in place: the MIME, desktop
# and icon caches learn of them. Nothing when installing into a DESTDIR,
# where the caches are not the system's (a package's triggers refresh them).
if("$ENV{DESTDIR}" STREQUAL "")
  set(share "${CMAKE_INSTALL_PREFIX}/${ZM_INSTALL_DATADIR}")
  foreach(step "update-mime-database;${share}/mime" "update-desktop-database;-q;${share}/applications"
               "gtk-update-icon-cache;-q;-t;-f;${share}/icons/hicolor")
    list(GET step 0 tool)
    find_program(tool_path ${tool} NO_CACHE)
    if(tool_path)
      list(POP_FRONT step)
      execute_process(COMMAND ${tool_path} ${step})
    endif()
  endforeach()
endif()
