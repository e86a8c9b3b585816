#!/usr/bin/env bash
# The page's PNG encoder is the native one, and its DEFLATE must be the very library
# the native build links, or the page's PNG and SVG files would differ from
# zorvane-render's in their bytes. The web build has no such library, so it compiles
# the C source of the installed libdeflate-dev's version, from Debian's source package
# of that version (apt checks it against the archive's signed index).
#
#   scripts/libdeflate-source.sh DIR
#
# Makes DIR/libdeflate_VERSION/ (the unpacked source with Debian's patches applied)
# unless it is there already, then prints that folder's path. Once it is there, it
# needs no network. The machine's apt configuration is left alone: the source lists
# are derived from its own entries into a private folder.
set -euo pipefail

dir="${1:?usage: scripts/libdeflate-source.sh DIR}"
package=libdeflate

fail() {
  echo "libdeflate-source: $*" >&2
  exit 1
}

version="$(dpkg-query -W -f='${Version}' "$package-dev" 2>/dev/null || true)"
[ -n "$version" ] || fail "$package-dev is not installed, so there is no version to match (scripts/install-deps.sh installs it)."
tree="$dir/${package}_$version"
if [ -f "$tree/.complete" ]; then
  echo "$tree"
  exit 0
fi

command -v apt-get >/dev/null && command -v dpkg-source >/dev/null ||
  fail "apt-get and dpkg-source (dpkg-dev) are needed to fetch Debian's source of $package $version."

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)" # apt takes relative folders as under its own
work="$(mktemp -d "$dir/.fetch-XXXXXX")"
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
: >"$work/sources.list" # the entries are all in parts/

# The machine's own binary entries, as source entries: one-line files ("deb URI ..."
# becomes "deb-src URI ...") and deb822 files (the Types field becomes deb-src;
# stanzas without deb and disabled ones are left out).
shopt -s nullglob
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n -E 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$list" >"$work/parts/$(basename "$list" .list).list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  awk '
    function flush() {
      if (stanza != "" && binary && enabled) printf "%s\n", stanza
      stanza = ""; binary = 0; enabled = 1
    }
    BEGIN { enabled = 1 }
    /^[[:space:]]*$/ { flush(); next }
    /^[Tt]ypes:/ {
      if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) binary = 1
      stanza = stanza "Types: deb-src\n"
      next
    }
    /^[Ee]nabled:[[:space:]]*([Nn][Oo]|[Ff]alse|0)/ { enabled = 0 }
    { stanza = stanza $0 "\n" }
    END { flush() }
  ' "$sources" >"$work/parts/$(basename "$sources")"
done
shopt -u nullglob

apt=(apt-get -q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
     -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
if [ "$(id -u)" -eq 0 ]; then
  # apt downloads as its own unprivileged user, who must be able to write here.
  chown -R _apt "$work/lists/partial" "$work/download" 2>/dev/null || true
fi

echo "Fetching Debian's source of $package $version for the page's PNG encoder..." >&2
# One unreachable entry (a third-party archive without sources) must not stop the
# rest, so the update's status is not checked: the source download says what matters.
"${apt[@]}" update >"$work/update.log" 2>&1 || true
if ! (cd "$work/download" && "${apt[@]}" source --download-only "$package=$version") >"$work/source.log" 2>&1; then
  cat "$work/update.log" "$work/source.log" >&2
  fail "could not download Debian's source package $package $version (see apt's messages above); the page's PNG encoder needs it."
fi
# The files' checksums are checked again against the .dsc; its uploader's signature
# would need the Debian keyring, and apt has checked the files against the archive's
# signed index already.
if ! (cd "$work/download" && dpkg-source -x "${package}_${version#*:}.dsc" source) >"$work/extract.log" 2>&1; then
  cat "$work/extract.log" >&2
  fail "could not unpack Debian's source package $package $version."
fi
[ -f "$work/download/source/lib/deflate_compress.c" ] || fail "Debian's source package $package $version has no lib/deflate_compress.c."

touch "$work/download/source/.complete"
rm -rf "$tree"
mv "$work/download/source" "$tree"
echo "$tree"
