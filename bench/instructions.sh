#!/bin/sh
# Instructions per arrow key, counted by callgrind: each figure is the
# difference between a walk of LONG and one of SHORT keys, divided by the
# keys between them, so start-up and the end drop out.  Then the
# instructions of a whole run (title screen, menu, "0") of the program as
# it is linked, linked the other ways, and of the minimal terminal program.
# Valgrind is installed when it is missing and the package manager allows.
#
#   instructions.sh BENCH_BUILD
set -u
build=${1:-build-bench}
SHORT=100
LONG=600

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed; installing it"
    sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo -n"
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq valgrind; } >/dev/null 2>&1 || true
fi
if ! command -v valgrind >/dev/null 2>&1; then
    echo "Instructions per key: valgrind could not be installed here, not measured"
    exit 0
fi

# collected MODE KEYS [FUNCTION]: instructions callgrind collected (only
# inside FUNCTION, with its callees, when one is given).
collected() {
    toggle=""
    [ -n "${3:-}" ] && toggle="--toggle-collect=$3"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null $toggle "$build/key_cost" "$1" "$2" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# perKey LABEL MODE [FUNCTION]
perKey() {
    a=$(collected "$2" $SHORT "${3:-}")
    b=$(collected "$2" $LONG "${3:-}")
    if [ -z "$a" ] || [ -z "$b" ]; then
        printf '  %-58s not measured\n' "$1"
        return
    fi
    n=$(( (b - a) / (LONG - SHORT) ))
    printf '  %-58s %8d\n' "$1" "$n"
    eval "$4=$n"
}

echo "Instructions per arrow key (callgrind, walk of $LONG minus walk of $SHORT keys):"
whole=0 redraw=0 frame=0 curses=0 refresh=0
perKey "ours, everything the program does per key" ours "" whole
perKey "  of it the model redraw (drawMaze)" none "*editor::drawMaze*" redraw
perKey "  of it ours' frame()" ours "*terminal::Renderer::frame*" frame
perKey "ncurses, model copied in (setcchar per cell) and refresh" ncurses "*NcursesPresenter::keyBoundary*" curses
perKey "  of it the refresh (doupdate)" ncurses "doupdate_sp" refresh
echo "Goal: the model redraw within 25000 instructions per key: $redraw  $([ "$redraw" -gt 0 ] && [ "$redraw" -le 25000 ] && echo met || echo NOT MET)"

# wholeRun PROGRAM: instructions of one run from start to the end through
# the title screen and the menu, in the start-up probe's terminal.
wholeRun() {
    log=$(mktemp)
    "$build/startup_probe" --once "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
        --log-file="$log" "$1" >/dev/null 2>&1
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log"
    rm -f "$log"
}

echo
echo "Instructions of a whole run, title screen -> menu -> \"0\" (callgrind):"
for program in planszownik planszownik_static planszownik_shared minimal_tty_static minimal_tty; do
    n=$(wholeRun "$build/$program")
    case $program in
        planszownik) how="the program as it ships (-static-pie)" ;;
        planszownik_static) how="linked -static" ;;
        planszownik_shared) how="linked against the shared libraries" ;;
        minimal_tty_static) how="minimal terminal program, -static" ;;
        minimal_tty) how="minimal terminal program, shared C library" ;;
    esac
    printf '  %-22s %-44s %10s\n' "$program" "$how" "${n:-not measured}"
done
