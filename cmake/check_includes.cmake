# The include check: every #include "..." in SOURCE_DIR, and every
# #include <...> of a room's header, must stay within the room graph.  A file belongs to the row of the graph that names it (a file
# such as app/main.cpp), else to the room of its folder; a header belongs to
# its room the same way.  A file may include its own room's headers and those
# of every room under its row, directly or further down; any other include
# fails the check with the file, the line and the edge that is not allowed.
# The graph itself must name every folder of SOURCE_DIR, and pass the
# checks of room_graph.cmake, which the build's configuration makes too.
#
#   cmake -DSOURCE_DIR=<src> -DROOM_GRAPH="<row> <row> ..." -P check_includes.cmake
#
# A row is room:below,below,... (no spaces), as in CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}" OR NOT ROOM_GRAPH)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder> -DROOM_GRAPH=\"room:below,... ...\" -P check_includes.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)   # from the working folder

set(problems "")
macro(problem text)
  list(APPEND problems "${text}")
endmacro()

# ---- the graph: ROOMS, below_<room> and reach_<room> for each -------------
include("${CMAKE_CURRENT_LIST_DIR}/room_graph.cmake")
room_graph_read("${ROOM_GRAPH}")
list(APPEND problems ${ROOM_GRAPH_PROBLEMS})

# Every folder is a room of the graph.
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND NOT entry IN_LIST ROOMS)
    problem("${SOURCE_DIR}/${entry}: a folder the room graph has no row for")
  endif()
endforeach()

# The row a path (relative to SOURCE_DIR) belongs to, in `out`; empty when
# none does.
function(room_of path out)
  if(path IN_LIST ROOMS)
    set(${out} "${path}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST ROOMS)
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# ---- every include of every file --------------------------------------------
set(checked 0)
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
if(NOT files)
  problem("${SOURCE_DIR}: no .h or .cpp file to check")
endif()
foreach(file IN LISTS files)
  room_of("${file}" from)
  if(from STREQUAL "")
    continue()   # a file outside every folder: reported with its folder above
  endif()
  set(allowed ${from} ${reach_${from}})
  # Every line, so that a line's number is its place in the list.  The
  # characters a CMake list would not split at (; [ ] \) are first made
  # into others that no include needs.
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX REPLACE "[][;\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Both forms: "room/name.h", and <room/name.h>, which finds the same
    # header through the include path every room has.  An angle include
    # whose first part names no room is a system header, not checked.
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      set(written "\"${header}\"")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      set(written "<${header}>")
    else()
      continue()
    endif()
    room_of("${header}" to)
    if(to STREQUAL "" AND written MATCHES "^<")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    set(where "${SOURCE_DIR}/${file}:${number}: #include ${written}")
    if(to STREQUAL "")
      problem("${where}: names no room (a header is included as \"room/name.h\")")
    elseif(NOT to IN_LIST allowed)
      list(JOIN allowed " " may)
      problem("${where}: ${from} -> ${to} is not an edge of the room graph (${from} may include ${may})")
    elseif(NOT EXISTS "${SOURCE_DIR}/${header}")
      problem("${where}: no such file")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n" text)
  message("${text}")
  message(FATAL_ERROR "${count} problem(s) with the includes or the room graph")
endif()
list(LENGTH files file_count)
message(STATUS "${checked} includes in ${file_count} files, every one along the room graph")
