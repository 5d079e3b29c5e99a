# Checks of the set-up and of what is installed, run by ctest whether or not
# GoogleTest is there: make test's prerequisites check, the manual pages
# render without warnings, an install into a scratch DESTDIR runs and
# uninstalls cleanly, and the Debian package holds what it should.  A check
# skips (exit 77) when a tool it needs is missing, and fails instead under
# PLANSZOWNIK_REQUIRE_TOOLS=1.
# Where mnd is built, its page is held against what mnd --help lists.
set(MAN_PAGES_MND "")
if(TARGET mnd)
  set(MAN_PAGES_MND --mnd $<TARGET_FILE:mnd>)
endif()
add_test(NAME ManualPages.RenderWithoutWarnings
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/man_pages_test.sh ${MAN_PAGES_MND}
          ${CMAKE_SOURCE_DIR}/man/planszownik.1 ${CMAKE_SOURCE_DIR}/man/mnd.1)
set_tests_properties(ManualPages.RenderWithoutWarnings PROPERTIES
  SKIP_RETURN_CODE 77 LABELS fast)

add_test(NAME Install.IntoScratchDestdirRunsAndUninstalls
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_EXISTS:mnd>)
# The install and the package go through the build's install listing
# (install_manifest.txt), which nothing else may touch meanwhile; and they
# start a build in this folder (a no-op when it is up to date), which must
# not run beside another one (build_folder).
set_tests_properties(Install.IntoScratchDestdirRunsAndUninstalls PROPERTIES
  SKIP_RETURN_CODE 77 LABELS slow TIMEOUT 120 RESOURCE_LOCK "install_manifest;build_folder")

add_test(NAME Package.DebHoldsTheInstalledFilesAndItsFields
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package_test.sh
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_EXISTS:mnd>)
set_tests_properties(Package.DebHoldsTheInstalledFilesAndItsFields PROPERTIES
  SKIP_RETURN_CODE 77 LABELS slow TIMEOUT 120 RESOURCE_LOCK "install_manifest;build_folder")

# The README's recipes for drawing in a paint program, run with the real
# tools; both manual pages hold them.
if(TARGET mnd)
  add_test(NAME ManualPages.PaintRecipesWork
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/paint_recipes_test.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:mnd>)
  set_tests_properties(ManualPages.PaintRecipesWork PROPERTIES SKIP_RETURN_CODE 77 LABELS fast)
  # mnd's bash completion, run for a few command lines.
  add_test(NAME Completion.BashOffersCommandsOptionsAndFiles
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/completion_test.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:mnd>)
  set_tests_properties(Completion.BashOffersCommandsOptionsAndFiles PROPERTIES SKIP_RETURN_CODE 77 LABELS fast)
endif()

# make test's check of its prerequisites, on a stand-in machine.
add_test(NAME Prerequisites.NamedInstalledAndRechecked
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/prerequisites_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(Prerequisites.NamedInstalledAndRechecked PROPERTIES LABELS fast)
