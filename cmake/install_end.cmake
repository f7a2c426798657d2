# Run by cmake --install after everything is installed: writes the
# manifest of this install into the prefix itself (ROVANE_MANIFEST, below
# DESTDIR), one line per file and per folder the install made, as the
# installed system sees them. cmake's own install_manifest.txt in the
# build tree holds only the last install; this one stays with its prefix,
# so each prefix can be uninstalled on its own, build tree or not.
set(rovane_files "${rovane_old_files}")
# cmake keeps the installed files as the installed system sees them
# (without DESTDIR), as the manifest does.
list(APPEND rovane_files ${CMAKE_INSTALL_MANIFEST_FILES})
list(APPEND rovane_files "${ROVANE_MANIFEST}")
list(REMOVE_DUPLICATES rovane_files)
list(REMOVE_DUPLICATES rovane_new_dirs)
set(rovane_text "")
foreach(file IN LISTS rovane_files)
  string(APPEND rovane_text "file ${file}\n")
endforeach()
foreach(dir IN LISTS rovane_new_dirs)
  string(APPEND rovane_text "dir ${dir}\n")
endforeach()
message(STATUS "Installing: $ENV{DESTDIR}${ROVANE_MANIFEST}")
file(WRITE "$ENV{DESTDIR}${ROVANE_MANIFEST}.new" "${rovane_text}")
file(RENAME "$ENV{DESTDIR}${ROVANE_MANIFEST}.new" "$ENV{DESTDIR}${ROVANE_MANIFEST}")
# cmake's own manifest names it too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ROVANE_MANIFEST}")
