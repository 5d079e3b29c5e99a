# Runs first in every install: notes the folders of the installation that do
# not exist yet (paths under the prefix, without DESTDIR, as in the install
# manifest), so that uninstall removes them again and no others.  A second
# install before an uninstall adds to the note instead of forgetting it.
# Given PLANSZOWNIK_FOLDERS (relative to the prefix) and the NOTE file.
set(created "")
if(EXISTS "${NOTE}")
  file(STRINGS "${NOTE}" created)
endif()
foreach(folder IN LISTS PLANSZOWNIK_FOLDERS)
  set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
  # Up to the top at most: under a DESTDIR not made yet, nothing exists.
  while(NOT path STREQUAL "/" AND NOT path STREQUAL "" AND NOT EXISTS "$ENV{DESTDIR}${path}")
    list(APPEND created "${path}")
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
string(REPLACE ";" "\n" lines "${created}")
file(WRITE "${NOTE}" "${lines}\n")
