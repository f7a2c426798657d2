# Run by cmake --install before anything is installed. Notes which of the
# folders the install writes into do not exist yet, so that the manifest
# (install_end.cmake) names them and make uninstall removes what the
# install made and nothing that was there before. A manifest of an earlier
# install into the same place is read first: the folders it made, and its
# files, stay the uninstall's to remove.
#
# In: ROVANE_INSTALL_DIRS (the destinations, relative to the prefix),
# ROVANE_MANIFEST (the manifest's path as the installed system sees it).
set(rovane_new_dirs "")
set(rovane_old_files "")
foreach(dir IN LISTS ROVANE_INSTALL_DIRS)
  set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
  while(NOT path STREQUAL "/" AND NOT path STREQUAL "" AND NOT EXISTS "$ENV{DESTDIR}${path}")
    list(APPEND rovane_new_dirs "${path}")
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
if(EXISTS "$ENV{DESTDIR}${ROVANE_MANIFEST}")
  file(STRINGS "$ENV{DESTDIR}${ROVANE_MANIFEST}" rovane_old_lines)
  foreach(line IN LISTS rovane_old_lines)
    if(line MATCHES "^dir (.+)$")
      list(APPEND rovane_new_dirs "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^file (.+)$")
      list(APPEND rovane_old_files "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
