# Sourced by the shell tests: a test that needs a tool which is not
# installed is skipped with that reason (exit 77, which ctest reports as a
# skip), except where PLANSZOWNIK_REQUIRE_TOOLS=1 (CI), where it fails.

# have_tool NAME...: every named command is on PATH.
have_tool() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || return 1; done
}

# missing_tool REASON: skip, or fail where every tool is required.
missing_tool() {
  if [ "${PLANSZOWNIK_REQUIRE_TOOLS:-}" = 1 ]; then
    echo "FAILED: $1 (PLANSZOWNIK_REQUIRE_TOOLS=1)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}
