#!/usr/bin/env bash
# The manual pages render without a single warning from groff, and each
# shows its name and the sections a reader looks for.
# Usage: man_pages_test.sh PAGE...
set -u
. "$(dirname "$0")/required_tools.sh"
have_tool groff || missing_tool "groff not installed"

status=0
for page in "$@"; do
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s: groff warns:\n%s\n' "$page" "$warnings"
    status=1
  fi
  text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
  name=$(basename "$page" .1)
  headings=(NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO")
  case $name in
    planszownik) headings+=(SCREENS KEYS FILES "RESCUE FILE" TERMINAL SIGNALS) ;;
    mnd) headings+=(COMMANDS) ;;
  esac
  for heading in "${headings[@]}"; do
    if ! grep -qx "$heading" <<<"$text"; then
      echo "$page: no section $heading"
      status=1
    fi
  done
  if ! grep -q "^ *$name - " <<<"$text"; then
    echo "$page: the NAME line does not start with '$name - '"
    status=1
  fi
done
exit $status
