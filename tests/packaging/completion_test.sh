#!/usr/bin/env bash
# zorvane-render's bash completion as the shell runs it on Tab, with bash-completion's
# helpers loaded: each case is a command line (the cursor at its end) and the
# completions expected, sorted.
#   completion_test.sh COMPLETION
set -uo pipefail
completion="$(realpath "$1")"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir frames
touch 1.txt dipole.txt picture.png picture.svg field.npy

# The completions bash would offer for the line, the cursor at its end.
complete_line() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE="$2"; COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _zorvane_render zorvane-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$1"
}

failures=0
while IFS='|' read -r line expected; do
  [ -n "$line" ] || continue
  got="$(complete_line "$line")"
  if [ "${got% }" != "$expected" ]; then
    echo "FAIL: '$line' completes to '${got% }', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
zorvane-render --eq|--equipotential-through --equipotentials
zorvane-render --equipotentials |auto
zorvane-render --f|--field-line-through --field-lines
zorvane-render --markers |dots dots,names names none signed
zorvane-render --markers d|dots dots,names
zorvane-render --layer f|field fieldlines
zorvane-render --layer=th|threads
zorvane-render --scheme |1 2 potential
zorvane-render --mnoz m|max
zorvane-render --skok |
zorvane-render --p|--positive-test-charge --potential-npy
zorvane-render --pot|--potential-npy
zorvane-render -o |frames picture.png
zorvane-render --svg p|picture.svg
zorvane-render --npy |field.npy frames
zorvane-render --threads d|dipole.txt
zorvane-render |1.txt dipole.txt field.npy frames picture.png picture.svg
CASES
[ "$failures" -eq 0 ] || exit 1
echo "the completion offers what each case expects"
