# The program's version, written once in project() at the top of the build,
# handed to the programs as a generated header: link `pz_version` and
# include "planszownik_version.h".  The package takes the same number.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${CMAKE_BINARY_DIR}/generated/planszownik_version.h @ONLY)
add_library(pz_version INTERFACE)
target_include_directories(pz_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
