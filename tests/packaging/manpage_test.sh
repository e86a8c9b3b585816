#!/usr/bin/env bash
# zorvane-render's three descriptions of its options agree: `--help`, the man page's
# OPTIONS and the bash completion. Each option of --help has its entry in the man
# page with the same value name, and the man page has no other; the entry gives the
# option's ranges and default as --help does; the completion offers every option and,
# for each option with choices, only choices --help names. Then every man page renders
# without a warning, and every page of the project one names (".BR zorvane (1)") is
# there, so that a page moved or renamed leaves no reference dangling.
#   manpage_test.sh ZORVANE_RENDER MAN_DIR COMPLETION
set -euo pipefail
render="$1" mandir="$2" completion="$3"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

help="$("$render" --help)"

# --help: "  --option VALUE   description", the description going on in lines that
# start further in. Printed as "option-header<TAB>description" a line per option.
help_options() {
  awk '
    /^  -/ {
      if (head != "") print head "\t" text
      match($0, /^  -[-a-z]+(, -[-a-z]+)?( [A-Z0-9][^ ]*)?/)
      head = substr($0, 3, RLENGTH - 2); text = substr($0, RLENGTH + 1); next
    }
    /^                  / && head != "" { text = text " " $0; next }
    { if (head != "") print head "\t" text; head = "" }
    END { if (head != "") print head "\t" text }' <<<"$help"
}

# The man page's OPTIONS: the line after each .TP is the option, then its text, both
# with the roff taken out. Printed as for help_options.
man_options() {
  awk '
    function plain(s) {
      sub(/^\.(BI|BR|B|I|IR|RB|RI) /, "", s)
      gsub(/\\-/, "-", s); gsub(/"/, "", s); gsub(/\\f[BIRP]/, "", s)
      gsub(/ +/, " ", s); sub(/ ,/, ",", s); return s
    }
    /^\.SH / { if (head != "") print head "\t" text; head = ""; in_options = ($2 == "OPTIONS"); next }
    !in_options { next }
    /^\.TP/ { if (head != "") print head "\t" text; getline; head = plain($0); text = ""; next }
    head != "" && !/^\.\\"/ { text = text " " plain($0) }
    END { if (head != "") print head "\t" text }' "$mandir/zorvane-render.1.in"
}

declare -A in_help in_man
while IFS=$'\t' read -r head text; do in_help[$head]="$text"; done < <(help_options)
while IFS=$'\t' read -r head text; do in_man[$head]="$text"; done < <(man_options)
[ ${#in_help[@]} -ge 15 ] || fail "read only ${#in_help[@]} options from --help"

for head in "${!in_help[@]}"; do
  if [ -z "${in_man[$head]+set}" ]; then
    fail "the man page has no entry '$head' (--help has it)"
    continue
  fi
  text="${in_help[$head]}" entry="${in_man[$head]}"
  # Every range and the default in parentheses at the end of --help's text.
  for range in $(grep -oE '[0-9]+\.\.[0-9]+' <<<"$text" || true); do
    grep -qF -- "$range" <<<"$entry" || fail "'$head': the man page does not give the range $range"
  done
  # A number's default as "Default: N."; a word (as "(auto)") at least named.
  default="$(grep -oE '\([^ ()]+\)$' <<<"$text" | tr -d '()' || true)"
  if [[ $default == *[0-9]* ]] && ! grep -qF -- "Default: $default." <<<"$entry"; then
    fail "'$head': the man page does not give the default $default"
  elif [ -n "$default" ] && ! grep -qwF -- "$default" <<<"$entry"; then
    fail "'$head': the man page does not name $default"
  fi
done
for head in "${!in_man[@]}"; do
  [ -n "${in_help[$head]+set}" ] || fail "the man page has '$head', --help does not"
done

# The completion: the options it offers are --help's (the long name of "-h, --help"),
# and each choice it offers appears in --help's text of that option.
offered="$(sed -n "/compgen -W '--/,/' --/p" "$completion" | tr -s " '\n" '\n' | grep -E '^-' | grep -vxE -- '-W|--' | sort)"
expected="$(for head in "${!in_help[@]}"; do h="${head%% [A-Z0-9]*}"; h="${h#-h, }"; echo "$h"; done | sort)"
[ "$offered" = "$expected" ] || fail "the completion offers options other than --help's:"$'\n'"$(diff <(echo "$expected") <(echo "$offered") || true)"
while read -r option choices; do
  head="$(printf '%s\n' "${!in_help[@]}" | grep -E "^$option( |$)" || true)"
  [ -n "$head" ] || { fail "the completion has choices for '$option', which --help does not list"; continue; }
  for choice in $choices; do
    grep -qwF -- "$choice" <<<"${in_help[$head]} $head" || fail "the completion offers '$choice' for $option; --help does not"
  done
done < <(awk '/^        -[-a-z]+\)$/ { option = $1; sub(/\)$/, "", option); getline
                if (match($0, /compgen -W .[^'"'"']*'"'"'/)) { w = substr($0, RSTART + 12, RLENGTH - 13); print option, w } }' "$completion")

# Every page renders without a warning (man-db's --warnings runs groff's).
for page in "$mandir"/*.[1-9].in; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$out" ] || fail "$(basename "$page") renders with warnings: $out"
done

# References to the project's own pages name pages that exist.
for page in "$mandir"/*.[1-9].in; do
  while read -r name section; do
    name="${name//\\-/-}"
    [ -f "$mandir/$name.$section.in" ] || fail "$(basename "$page") refers to $name($section), which docs/man does not hold"
  done < <(grep -oE '^\.BR zorvane[-a-z\\]* \([0-9]\)' "$page" | sed -E 's/^\.BR ([^ ]+) \(([0-9])\)$/\1 \2/')
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "zorvane-render --help, its man page and its completion agree; the man pages render cleanly"
