#!/usr/bin/env bash
# The manual pages render without a single warning from groff, and each
# shows its name and the sections a reader looks for.  Given the built mnd,
# its page names every command and option that mnd --help lists.
# Usage: man_pages_test.sh [--mnd PROGRAM] PAGE...
set -u
. "$(dirname "$0")/required_tools.sh"
have_tool groff || missing_tool "groff not installed"
mnd=
if [ "${1:-}" = --mnd ]; then mnd=$2; shift 2; fi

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

# Every command under "Commands:" in mnd --help, and every option of each
# command's own --help, appears in the page (as groff prints it); each
# command's usage line is a line of the page's SYNOPSIS, word for word.
if [ -n "$mnd" ]; then
  page=$(dirname "$0")/../man/mnd.1
  text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
  # Wide enough that no synopsis line is broken.
  synopsis=$(groff -man -Tascii -P-cbou -rLL=300n "$page" 2>/dev/null | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' | sed 's/^ *//')
  commands=$("$mnd" --help | sed -n '/^Commands:/,$p' | awk 'NR > 1 && NF {print $1}')
  [ -n "$commands" ] || { echo "mnd --help lists no commands"; status=1; }
  for command in $commands; do
    grep -qE "^ +$command( |$)" <<<"$text" || { echo "mnd.1 has no entry for the command $command"; status=1; }
    usage=$("$mnd" "$command" --help | sed -n 's/^Usage: //p')
    # An empty usage would match any blank line of the excerpt.
    if [ -z "$usage" ]; then
      echo "mnd $command --help prints no usage line"; status=1
    elif ! grep -qxF -- "$usage" <<<"$synopsis"; then
      echo "mnd.1's SYNOPSIS lacks the line: $usage"; status=1
    fi
    for option in $("$mnd" "$command" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
      grep -qF -- "$option" <<<"$text" || { echo "mnd.1 does not name $option of mnd $command"; status=1; }
    done
  done
fi
exit $status
