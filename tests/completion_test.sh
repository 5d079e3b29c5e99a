#!/usr/bin/env bash
# The bash completion of mnd, run as bash runs it on TAB for a few command
# lines in a folder of levels, pictures, a text file and a folder: the words
# offered are the commands, each command's options (as its --help lists
# them), and the files that command reads.
# Usage: completion_test.sh SOURCE_DIR MND
set -uo pipefail
source_dir=$(cd "$1" && pwd) mnd=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$source_dir/tests/required_tools.sh"
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || missing_tool "bash-completion not installed"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mnd-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/work/sub"
ln -s "$mnd" "$scratch/bin/mnd"
cd "$scratch/work"
touch a.mnd B.MND c.bmp d.png e.txt f.dat

# The words offered for LINE (the cursor at its end), sorted, one a line.
offered() {
    PATH="$scratch/bin:$PATH" bash --norc --noprofile -c '
        . "$1"
        . "$2"
        read -ra COMP_WORDS <<<"$3"
        [[ $3 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$3
        COMP_POINT=${#3}
        _mnd mnd "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$bash_completion" "$source_dir/completions/mnd" "$1"
}

status=0
expect() {   # expect LINE WORD...: exactly these words are offered
    local line=$1
    shift
    local want got
    want=$(printf '%s\n' "$@" | sort)
    got=$(offered "$line")
    if [ "$got" != "$want" ]; then
        echo "FAILED: 'mnd ${line#mnd }' offered:"
        echo "${got:-(nothing)}" | sed 's/^/    /'
        echo "  instead of:"
        echo "${want:-(nothing)}" | sed 's/^/    /'
        status=1
    fi
}

# The commands, as mnd --help lists them.
mapfile -t commands < <("$mnd" --help | sed -n '/^Commands:/,$ s/^  \([a-z][a-z-]*\) .*/\1/p')
[ ${#commands[@]} -ge 7 ] || { echo "FAILED: mnd --help lists ${#commands[@]} commands"; exit 1; }
expect "mnd " "${commands[@]}"
expect "mnd fr" from-text from-bmp
expect "mnd --" --help --version
# Each command's options, as its own --help lists them.
mapfile -t png_options < <("$mnd" png --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
expect "mnd png --" "${png_options[@]}"
expect "mnd check --s" --strict
# Files by what each command reads (folders are offered too, to go into).
expect "mnd check " a.mnd B.MND c.bmp d.png sub
expect "mnd show a.mnd " a.mnd B.MND c.bmp d.png sub
expect "mnd to-bmp " a.mnd B.MND sub
expect "mnd from-bmp " c.bmp d.png sub
expect "mnd from-text " e.txt sub
# Values of options, by the name the help gives them.
expect "mnd png --dir " sub
expect "mnd png -d " sub
expect "mnd png --scale " 
expect "mnd png -s "
expect "mnd png --sheet " d.png sub
expect "mnd to-bmp --template " a.mnd B.MND c.bmp d.png e.txt f.dat sub
expect "mnd palette --format " gpl act pal
expect "mnd palette -f p" pal
[ $status = 0 ] && echo "the completion offered what each command line takes"
exit $status
