# The include check: every #include "..." in SOURCE_DIR must stay within the
# room graph.  A file belongs to the row of the graph that names it (a file
# such as app/main.cpp), else to the room of its folder; a header belongs to
# its room the same way.  A file may include its own room's headers and those
# of every room under its row, directly or further down; any other include
# fails the check with the file, the line and the edge that is not allowed.
# The graph itself must name every folder of SOURCE_DIR, every room it names
# under a row must have a row, and no room may stand on itself.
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

# ---- the graph: ROOMS, and below_<room> for each ----------------------------
string(REGEX REPLACE "[ \t\n]+" ";" rows "${ROOM_GRAPH}")
set(ROOMS "")
foreach(row IN LISTS rows)
  if(row STREQUAL "")
    continue()
  endif()
  if(NOT row MATCHES "^([^:,]+):([^:]*)$")
    problem("room graph: row '${row}' is not room:below,...")
    continue()
  endif()
  set(room "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" below "${CMAKE_MATCH_2}")
  if(room IN_LIST ROOMS)
    problem("room graph: ${room} has two rows")
  endif()
  list(APPEND ROOMS "${room}")
  set(below_${room} ${below})
endforeach()
foreach(room IN LISTS ROOMS)
  foreach(below IN LISTS below_${room})
    if(NOT below IN_LIST ROOMS)
      problem("room graph: ${room} stands on ${below}, which has no row")
    endif()
  endforeach()
endforeach()

# reach_<room>: every room under it, nearest first.  A room found under
# itself is a circle.
foreach(room IN LISTS ROOMS)
  set(reach "")
  set(todo ${below_${room}})
  while(todo)
    list(POP_FRONT todo next)
    if(next IN_LIST reach OR NOT next IN_LIST ROOMS)
      continue()
    endif()
    list(APPEND reach "${next}")
    list(APPEND todo ${below_${next}})
  endwhile()
  if(room IN_LIST reach)
    problem("room graph: ${room} stands on itself (a circle through ${below_${room}})")
    list(REMOVE_ITEM reach "${room}")
  endif()
  set(reach_${room} ${reach})
endforeach()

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
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    math(EXPR checked "${checked} + 1")
    set(where "${SOURCE_DIR}/${file}:${number}: #include \"${header}\"")
    room_of("${header}" to)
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
