# make uninstall: removes what an install under PREFIX (below DESTDIR, as
# the install was) put there, by the manifest that install left in
# PREFIX/share/rovane: each file, the manifest last, then each folder the
# install made, deepest first, when it is empty. Folders that were there
# before the install, and anything else in them, stay.
#
#   DESTDIR=... cmake -DPREFIX=/usr/local -P cmake/uninstall.cmake
if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
  message(FATAL_ERROR "uninstall: no PREFIX given (cmake -DPREFIX=/usr/local -P ...)")
endif()
string(REGEX REPLACE "/$" "" PREFIX "${PREFIX}")
set(manifest "${PREFIX}/share/rovane/install_manifest.txt")
set(root "$ENV{DESTDIR}")
if(NOT EXISTS "${root}${manifest}")
  message(FATAL_ERROR "uninstall: ${root}${manifest} is missing: nothing of rovane is "
                      "installed under ${root}${PREFIX} by make install, or it was "
                      "installed with another PREFIX or DESTDIR")
endif()
file(STRINGS "${root}${manifest}" lines)
set(dirs "")
foreach(line IN LISTS lines)
  if(line MATCHES "^file (.+)$")
    if(CMAKE_MATCH_1 STREQUAL manifest)
      continue()
    endif()
    if(EXISTS "${root}${CMAKE_MATCH_1}" OR IS_SYMLINK "${root}${CMAKE_MATCH_1}")
      message(STATUS "Removing: ${root}${CMAKE_MATCH_1}")
      file(REMOVE "${root}${CMAKE_MATCH_1}")
      if(EXISTS "${root}${CMAKE_MATCH_1}" OR IS_SYMLINK "${root}${CMAKE_MATCH_1}")
        message(FATAL_ERROR "uninstall: ${root}${CMAKE_MATCH_1} could not be removed; "
                            "the manifest is kept, run make uninstall again once it can")
      endif()
    else()
      message(STATUS "Already gone: ${root}${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^dir (.+)$")
    list(APPEND dirs "${CMAKE_MATCH_1}")
  endif()
endforeach()
message(STATUS "Removing: ${root}${manifest}")
file(REMOVE "${root}${manifest}")
# A folder sorts after every folder it holds, so the reverse order
# removes the inner ones first.
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  file(GLOB left "${root}${dir}/*" "${root}${dir}/.*")
  if(IS_DIRECTORY "${root}${dir}" AND left STREQUAL "")
    message(STATUS "Removing: ${root}${dir}/")
    file(REMOVE_RECURSE "${root}${dir}")
  elseif(IS_DIRECTORY "${root}${dir}")
    message(STATUS "Kept: ${root}${dir}/ (it holds files of others)")
  endif()
endforeach()
