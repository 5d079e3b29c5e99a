# Installing the programs, their shipped files and manuals; the Debian
# package; removing an installation again.  Included at the end of the
# top-level build, once every program target is known.
include(GNUInstallDirs)

# ---- What is installed ------------------------------------------------------
# bin/                        the editor (and mnd, where it is built)
# share/planszownik/          the picture template, the example picture and
#                             the same example maze as a level file: the
#                             editor reads its template from the current
#                             folder, so a level folder starts as a copy
# share/man/man1/             the manual pages, gzipped
# share/doc/planszownik/      the README
# share/bash-completion/completions/mnd, share/zsh/vendor-completions/_mnd
#                             mnd's shell completion
# Everything is in one component, `planszownik`, which the package installs
# by name (see below); the package adds the component `debian`.
set(PLANSZOWNIK_DATADIR ${CMAKE_INSTALL_DATADIR}/planszownik)
set(BASH_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(ZSH_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME planszownik)
# An install copies what the build made and builds nothing itself (not the
# tests): make install and make package build the `programs` target first,
# in parallel.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Before anything is copied: which of these folders the install creates, in
# install_folders.txt beside the manifest (with the component's name when
# the package installs it).
set(PLANSZOWNIK_FOLDERS
  ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${PLANSZOWNIK_DATADIR}/PROBKI ${CMAKE_INSTALL_DOCDIR})
if(TARGET mnd)
  list(APPEND PLANSZOWNIK_FOLDERS ${BASH_COMPLETIONS_DIR} ${ZSH_COMPLETIONS_DIR})
endif()
install(CODE "
  set(PLANSZOWNIK_FOLDERS \"${PLANSZOWNIK_FOLDERS}\")
  if(CMAKE_INSTALL_COMPONENT)
    set(NOTE \"${CMAKE_BINARY_DIR}/install_folders_\${CMAKE_INSTALL_COMPONENT}.txt\")
  else()
    set(NOTE \"${CMAKE_BINARY_DIR}/install_folders.txt\")
  endif()")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/note_new_folders.cmake)

# A file installed gzipped as gzip -9n makes it (no name, no time stamp:
# the same text gives the same bytes), at install time, so that a manual
# page's examples can name the prefix it goes under: "/usr/local/" in the
# page stands for PREFIX/.  Staged in the build folder, then installed as
# install(FILES) would (DESTDIR, the install listing).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(planszownik_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(staged ${CMAKE_BINARY_DIR}/gzipped/${name}.gz)
  install(CODE "
    file(READ \"${CMAKE_SOURCE_DIR}/${source}\" text)
    string(REPLACE \"/usr/local/\" \"\${CMAKE_INSTALL_PREFIX}/\" text \"\${text}\")
    file(WRITE \"${CMAKE_BINARY_DIR}/gzipped/${name}\" \"\${text}\")
    execute_process(COMMAND \"${GZIP_PROGRAM}\" -9n -c \"${CMAKE_BINARY_DIR}/gzipped/${name}\"
                    OUTPUT_FILE \"${staged}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip ${source}: \${failed}\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\" TYPE FILE FILES \"${staged}\")"
    ${ARGN})
endfunction()

# The programs, without the compiler's .comment notes (they say only which
# compiler built each object), by the objcopy of the toolchain CMake found;
# a failed objcopy fails the install.
if(CMAKE_OBJCOPY)
  set(OBJCOPY_PROGRAM "${CMAKE_OBJCOPY}")
else()
  find_program(OBJCOPY_PROGRAM objcopy)
endif()
function(planszownik_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(OBJCOPY_PROGRAM)
    install(CODE "
      execute_process(COMMAND \"${OBJCOPY_PROGRAM}\" --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy ${target}: \${failed}\")
      endif()")
  endif()
endfunction()

planszownik_install_program(planszownik)
planszownik_install_gzipped(man/planszownik.1 ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET mnd)
  planszownik_install_program(mnd)
  planszownik_install_gzipped(man/mnd.1 ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES completions/mnd DESTINATION ${BASH_COMPLETIONS_DIR})
  install(FILES completions/_mnd DESTINATION ${ZSH_COMPLETIONS_DIR})
endif()
install(FILES data/planszow.dat data/wzor2.mnd DESTINATION ${PLANSZOWNIK_DATADIR})
install(FILES data/PROBKI/wzor2.bmp DESTINATION ${PLANSZOWNIK_DATADIR}/PROBKI)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `programs`: everything that is installed, and nothing else (no tests), for
# make install and make package.
add_custom_target(programs)
add_dependencies(programs planszownik)
if(TARGET mnd)
  add_dependencies(programs mnd)
endif()

# `uninstall`: removes the files the last install listed in
# install_manifest.txt (under $DESTDIR, as for the install), then the
# folders it created, where they are empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DFOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files" VERBATIM)

# ---- Debian package (make package) -----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME planszownik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Planszownik maintainers <maintainers@users.noreply.c-seed-00bb9832.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode maze level editor for the game Meandrion")
# The long description; the summary above becomes its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Planszownik draws a 78 x 19 maze of walls, empty fields, the player, obstacles
and the goal on an 80 x 25 text screen (Polish, plain ASCII) and saves it as a
1491-byte .mnd level file.  It also turns a 78 x 19 256-colour BMP picture
into a maze and a level into such a picture.  The mnd command checks,
converts, previews and diffs level packs from the command line.")
# A level editor and its tools, not a game.
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # planszownik_VERSION_ARCH.deb
set(CPACK_STRIP_FILES ON)
# CPack installs the component by name into its staging folder, so the
# listing it leaves is install_manifest_planszownik.txt and the build's
# install_manifest.txt, which uninstall goes by, stays that of make install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};planszownik;planszownik;/;${CMAKE_BINARY_DIR};planszownik;debian;/")
# What only the package holds (component `debian`, left out of make
# install): the copyright in Debian's machine-readable form, the changelog
# (gzipped, as a native package's), and lintian's overrides with the reason
# for each.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
planszownik_install_gzipped(packaging/changelog ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME planszownik COMPONENT debian EXCLUDE_FROM_ALL)
# The libraries the programs link, with the versions the build machine has,
# as dpkg-shlibdeps finds them (CPack needs the file utility for that too);
# without either of the two the list is written out by hand, enough for mnd
# and for the editor however it is linked (PLANSZOWNIK_LINK).
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FILE_UTILITY file)
if(DPKG_SHLIBDEPS AND FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  if(TARGET mnd)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libpng16-16")
  endif()
endif()
include(CPack)
