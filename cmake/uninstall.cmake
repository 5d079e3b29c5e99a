# Removes what an install put down, as listed in MANIFEST (one absolute path
# a line, as under the prefix), each under $DESTDIR when that is set, as
# the install put it there.  OWN_FOLDERS names, relative to the prefix and separated
# by "|", the folders
# that belong to this program alone (share/planszownik, its doc folder):
# they and their subfolders go when they are left empty.  Shared folders
# (bin, share/man/man1) always stay.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} not found (no install from this build)")
endif()
file(STRINGS "${MANIFEST}" listed)
set(installed "")
foreach(path IN LISTS listed)
  list(APPEND installed "$ENV{DESTDIR}${path}")
endforeach()
string(REPLACE "|" ";" OWN_FOLDERS "${OWN_FOLDERS}")
set(emptied "")
foreach(path IN LISTS installed)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  # A file inside one of our own folders: note every folder from its own up
  # to that one.
  foreach(own IN LISTS OWN_FOLDERS)
    string(FIND "${path}" "/${own}/" at REVERSE)
    if(at GREATER_EQUAL 0)
      string(SUBSTRING "${path}" 0 ${at} root)
      set(top "${root}/${own}")
      string(LENGTH "${top}" top_length)
      get_filename_component(folder "${path}" DIRECTORY)
      string(LENGTH "${folder}" length)
      while(length GREATER_EQUAL top_length)
        list(APPEND emptied "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
        string(LENGTH "${folder}" length)
      endwhile()
    endif()
  endforeach()
endforeach()
# Deepest first, so a folder is empty by the time its parent is tried.
list(REMOVE_DUPLICATES emptied)
list(SORT emptied ORDER DESCENDING)
foreach(folder IN LISTS emptied)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
    message(STATUS "Removed ${folder}/")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
