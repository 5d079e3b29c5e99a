#!/usr/bin/env bash
# make install into a scratch DESTDIR: exactly the expected files, the data
# byte for byte as shipped; the installed programs run from another folder
# (mnd --version, the editor in tmux from the title screen to quitting, and
# the documented level folder made from the installed files); make uninstall
# then leaves nothing behind, and no less than was there before.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR VERSION WITH_MND(0|1)
set -euo pipefail
source_dir=$1 build_dir=$2 version=$3 with_mnd=$4
. "$source_dir/tests/required_tools.sh"
have_tool readelf || missing_tool "readelf not installed (binutils)"

prefix=/usr/local
scratch=$(mktemp -d "${TMPDIR:-/tmp}/planszownik-install.XXXXXX")
root=$scratch/root
installed=$root$prefix
manifest=$build_dir/install_manifest.txt
socket=planszownik-install-$$

# The build's own manifest (from a real install) is kept and put back.
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest.saved"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  if [ -e "$scratch/manifest.saved" ]; then cp -p "$scratch/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }
make_quietly() {
  make -s --no-print-directory -C "$source_dir" BUILD="$build_dir" "$@" > "$scratch/make.log" 2>&1 ||
    { cat "$scratch/make.log"; fail "make $*"; }
}
files_under() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort); }

# ---- Install ---------------------------------------------------------------
make_quietly install PREFIX="$prefix" DESTDIR="$root"

expected=(
  bin/planszownik
  share/doc/planszownik/README.md
  share/man/man1/planszownik.1.gz
  share/planszownik/PROBKI/wzor2.bmp
  share/planszownik/planszow.dat
  share/planszownik/wzor2.mnd
)
[ "$with_mnd" = 1 ] && expected+=(bin/mnd share/man/man1/mnd.1.gz share/bash-completion/completions/mnd
                                  share/zsh/vendor-completions/_mnd)
# Paths relative to DESTDIR.
want=$(printf "${prefix#/}/%s\n" "${expected[@]}" | sort)
got=$(files_under "$root")
[ "$got" = "$want" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"

# The manifest names the same files under the prefix, without DESTDIR.
listed=$(sed 's|^/||' "$manifest" | sort)
[ "$listed" = "$want" ] || fail "install_manifest.txt differs:"$'\n'"$(diff <(echo "$want") <(echo "$listed"))"

for shipped in planszow.dat wzor2.mnd PROBKI/wzor2.bmp; do
  cmp -s "$source_dir/data/$shipped" "$installed/share/planszownik/$shipped" || fail "installed $shipped differs from data/$shipped"
done
cmp -s "$source_dir/README.md" "$installed/share/doc/planszownik/README.md" || fail "installed README differs"
# The pages gzipped as gzip -9n does it (no name, no time stamp), the text as
# in man/ (whose examples name /usr/local, the prefix here).
pages=(planszownik)
[ "$with_mnd" = 1 ] && pages+=(mnd)
for page in "${pages[@]}"; do
  gz=$installed/share/man/man1/$page.1.gz
  cmp -s <(gzip -9n -c "$source_dir/man/$page.1") "$gz" || fail "installed $page.1.gz is not man/$page.1 gzipped -9n"
done
if [ "$with_mnd" = 1 ]; then
  cmp -s "$source_dir/completions/mnd" "$installed/share/bash-completion/completions/mnd" ||
    fail "installed bash completion differs"
fi
# The installed programs carry no compiler notes (.comment).
programs=(planszownik)
[ "$with_mnd" = 1 ] && programs+=(mnd)
for program in "${programs[@]}"; do
  sections=$(readelf -S "$installed/bin/$program") || fail "readelf -S bin/$program"
  grep -qF '.comment' <<<"$sections" && fail "bin/$program has a .comment section"
done
[ -x "$installed/bin/planszownik" ] || fail "bin/planszownik is not executable"

# ---- The installed programs, from another folder -----------------------------
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"

if [ "$with_mnd" = 1 ]; then
  said=$("$installed/bin/mnd" --version) || fail "installed mnd --version exited $?"
  grep -qF "$version" <<<"$said" || fail "mnd --version says '$said', not $version"
fi

if ! have_tool tmux; then
  skipped="tmux not installed"
else
  # Run the installed editor in an 80 x 25 terminal; the shell around it
  # records the exit code.
  run_editor() {
    rm -f exit.code stderr.txt
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s inst \
      "sh -c '$installed/bin/planszownik 2> stderr.txt; echo \$? > exit.code; exec sleep 60'"
  }
  screen() { tmux -L "$socket" capture-pane -t inst -p 2>/dev/null; }
  keys() { tmux -L "$socket" send-keys -t inst "$@"; }
  wait_for() {   # wait_for TEXT: until the screen shows it (10 s at most)
    local i
    for i in $(seq 200); do
      screen | grep -qF -- "$1" && return 0
      sleep 0.05
    done
    fail "the screen never showed '$1':"$'\n'"$(screen)"
  }
  wait_exit() {  # wait_exit: the editor's exit code (10 s at most)
    local i
    for i in $(seq 200); do
      [ -s exit.code ] && { cat exit.code; return 0; }
      sleep 0.05
    done
    fail "the editor did not end:"$'\n'"$(screen)"
  }
  end_session() { tmux -L "$socket" kill-server >/dev/null 2>&1 || true; }
  # Menu choice 4 of the editor on wzor2.mnd into wzor2.bmp: its exit code.
  export_example() {
    run_editor
    wait_for "Nacisnij dowolny klawisz ..."
    keys Space
    wait_for "M E N U:"
    keys 4
    wait_for "Podaj nazwe pliku MND >>"
    keys -l wzor2.mnd
    keys Enter
    wait_for "Podaj nazwe pliku BMP >>"
    keys -l wzor2.bmp
    keys Enter
    wait_exit
  }

  # Title screen, a key, the menu, 0: exit 0.
  run_editor
  wait_for "Nacisnij dowolny klawisz ..."
  keys Space
  wait_for "M E N U:"
  keys 0
  code=$(wait_exit)
  [ "$code" = 0 ] || fail "quitting from the menu exited $code"
  end_session

  # Choice 4 in a folder without the template: error 2, and the line on
  # standard error says where the installed copy is.
  cp "$installed/share/planszownik/wzor2.mnd" .
  code=$(export_example)
  [ "$code" = 2 ] || fail "choice 4 without a template exited $code"
  said=$(cat stderr.txt)
  copy=$(cd "$installed/share/planszownik" && pwd -P)/planszow.dat
  [ "$said" = "planszownik: planszow.dat: No such file or directory; a copy is in $copy (run-time error 2)" ] ||
    fail "choice 4 without a template said: $said"
  rm -f wzor2.mnd stderr.txt
  end_session

  # A level folder as the manual starts one: the installed template and
  # example level copied in; menu choice 4 then writes the example picture
  # that is installed beside them.
  cp "$installed/share/planszownik/planszow.dat" "$installed/share/planszownik/wzor2.mnd" .
  code=$(export_example)
  [ "$code" = 0 ] || fail "choice 4 exited $code"
  cmp -s wzor2.bmp "$installed/share/planszownik/PROBKI/wzor2.bmp" ||
    fail "the picture of the installed wzor2.mnd differs from the installed PROBKI/wzor2.bmp"
  end_session
fi
cd "$scratch"

# ---- Uninstall -----------------------------------------------------------------
make_quietly uninstall DESTDIR="$root"
# Every file and every folder the install made is gone: DESTDIR is empty.
left=$(cd "$root" && find . -mindepth 1 -printf '%P\n' | sort)
[ -z "$left" ] || fail "uninstall left behind:"$'\n'"$left"

# An install into folders that are there already leaves them there.
mkdir -p "$installed/bin" "$installed/share/man/man1"
touch "$installed/bin/other-program"
make_quietly install PREFIX="$prefix" DESTDIR="$root"
make_quietly uninstall DESTDIR="$root"
left=$(cd "$root" && find . -mindepth 1 -printf '%P\n' | sort)
kept=$(printf '%s\n' usr usr/local usr/local/bin usr/local/bin/other-program usr/local/share \
         usr/local/share/man usr/local/share/man/man1)
[ "$left" = "$kept" ] || fail "uninstall took more or less than its own:"$'\n'"$(diff <(echo "$kept") <(echo "$left"))"

if [ -n "${skipped:-}" ]; then missing_tool "$skipped (the installed editor was not run)"; fi
echo "installed, ran and uninstalled cleanly"
