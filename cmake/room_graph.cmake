# The room graph read and checked, for the build (CMakeLists.txt) and the
# include check (check_includes.cmake) alike.
#
#   room_graph_read("<row> <row> ...")
#
# A row is room:below,below,... (no spaces); rows are parted by spaces or
# as the items of a CMake list.  Sets, in the caller's scope:
#   ROOMS                 every room with a row, in the graph's order
#   below_<room>          the rooms right under it
#   reach_<room>          every room under it, directly or further down,
#                         nearest first
#   ROOM_GRAPH_PROBLEMS   what is wrong with the graph, one item each: a row
#                         not of that form, a room with two rows, a room
#                         under a row that has no row itself, a circle
function(room_graph_read graph)
  set(problems "")
  string(REGEX REPLACE "[ \t\n;]+" ";" rows "${graph}")
  set(rooms "")
  foreach(row IN LISTS rows)
    if(row STREQUAL "")
      continue()
    endif()
    if(NOT row MATCHES "^([^:,]+):([^:]*)$")
      list(APPEND problems "room graph: row '${row}' is not room:below,...")
      continue()
    endif()
    set(room "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" below "${CMAKE_MATCH_2}")
    if(room IN_LIST rooms)
      list(APPEND problems "room graph: ${room} has two rows")
    endif()
    list(APPEND rooms "${room}")
    set(below_${room} ${below})
    set(below_${room} ${below} PARENT_SCOPE)
  endforeach()
  foreach(room IN LISTS rooms)
    foreach(below IN LISTS below_${room})
      if(NOT below IN_LIST rooms)
        list(APPEND problems "room graph: ${room} stands on ${below}, which has no row")
      endif()
    endforeach()
  endforeach()

  # A room found under itself is a circle.
  foreach(room IN LISTS rooms)
    set(reach "")
    set(todo ${below_${room}})
    while(todo)
      list(POP_FRONT todo next)
      if(next IN_LIST reach OR NOT next IN_LIST rooms)
        continue()
      endif()
      list(APPEND reach "${next}")
      list(APPEND todo ${below_${next}})
    endwhile()
    if(room IN_LIST reach)
      list(JOIN below_${room} ", " through)
      list(APPEND problems "room graph: ${room} stands on itself (a circle through ${through})")
      list(REMOVE_ITEM reach "${room}")
    endif()
    set(reach_${room} ${reach} PARENT_SCOPE)
  endforeach()

  set(ROOMS ${rooms} PARENT_SCOPE)
  set(ROOM_GRAPH_PROBLEMS ${problems} PARENT_SCOPE)
endfunction()
