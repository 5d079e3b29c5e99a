#!/usr/bin/env bash
# The recipes under "Drawing in a paint program" in README.md, run as they
# stand in a scratch folder with the example level: each paint program's
# recipe gives a level that differs from the example in the one cell it
# painted, and the canvas PNG imports as the example itself.  Both manual
# pages hold every command of the recipes, word for word.  (The GIMP recipe
# is steps in GIMP's menus: the pictures in tests/pictures/gimp/, made the
# same way by the script beside them, are imported by the paint tool table.)
# Usage: paint_recipes_test.sh SOURCE_DIR MND
set -u
source_dir=$1
mnd=$(realpath "$2")
. "$(dirname "$0")/required_tools.sh"
have_tool convert bmptopnm ppmdraw ppmtobmp groff || missing_tool "ImageMagick, netpbm or groff not installed"
/usr/bin/python3 -c 'import PIL' 2>/dev/null || missing_tool "python3-pil not installed"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/planszownik-recipes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

# The indented lines of the section: the recipes, in order.
sed -n '/^## Drawing in a paint program/,/^## /p' "$source_dir/README.md" | sed -n 's/^    //p' > "$scratch/recipes.sh"
[ "$(wc -l < "$scratch/recipes.sh")" -ge 9 ] || fail "the README's recipes are not there: $(cat "$scratch/recipes.sh")"

cp "$source_dir/data/wzor2.mnd" "$scratch/"
mkdir "$scratch/bin" && ln -s "$mnd" "$scratch/bin/mnd"
# The system's Python, the one Debian's python3-pil belongs to, comes first.
(cd "$scratch" && PATH="$scratch/bin:/usr/bin:$PATH" bash -e recipes.sh > out.txt 2>&1) ||
  fail "the recipes did not run: $(cat "$scratch/out.txt")"

# A level against the example: the cells that differ, as "offset old new"
# (cmp -l: offsets from 1, values in octal), the obstacle count left out.
differences() { cmp -l "$scratch/wzor2.mnd" "$scratch/$1" | awk '$1 != 1491 {print $1, $2, $3}'; }
# Cell (column, row) of a pixel (x, y) is byte 8 + 19 x + y of the level.
expect_one_cell() {
  local level=$1 x=$2 y=$3 kind=$4
  [ -f "$scratch/$level" ] || { fail "$level was not written"; return; }
  local want
  want=$(( 8 + 19 * x + y + 1 ))
  local got
  got=$(differences "$level")
  [ "$(wc -l <<<"$got")" = 1 ] && [ "$(cut -d' ' -f1 <<<"$got")" = "$want" ] &&
    [ "$(cut -d' ' -f3 <<<"$got")" = "$kind" ] || fail "$level: cells changed: '$got', want byte $want to kind $kind"
}
expect_one_cell drawn-im.mnd 10 5 5    # goal
expect_one_cell drawn-pbm.mnd 20 7 4   # obstacle
expect_one_cell drawn-pil.mnd 30 9 3   # player

# The canvas and the example picture import as the example.
for picture in wzor2.png wzor2.bmp; do
  "$mnd" from-bmp --output "$scratch/back.mnd" "$scratch/$picture" || fail "$picture does not import"
  [ -z "$(differences back.mnd)" ] || fail "$picture does not import as the example: $(differences back.mnd)"
done
grep -q '^GIMP Palette$' "$scratch/maze.gpl" || fail "maze.gpl is no GIMP palette"

# Each command of the recipes in both manual pages, as groff prints them.
for page in planszownik.1 mnd.1; do
  text=$(groff -man -Tascii -P-cbou -rLL=300n "$source_dir/man/$page" 2>/dev/null | sed 's/^ *//')
  while IFS= read -r line; do
    command=$(sed 's/  *#.*$//' <<<"$line")
    grep -qxF -- "$command" <<<"$text" || fail "$page lacks the recipe line: $command"
  done < "$scratch/recipes.sh"
done
[ $status = 0 ] && echo "every recipe gives the maze it painted; both pages hold them"
exit $status
