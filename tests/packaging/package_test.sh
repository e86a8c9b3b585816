#!/usr/bin/env bash
# Checks the Debian package as a user gets it: its files and control fields, the
# desktop entry, the AppStream metadata, the man pages, lintian, and the programs run
# from the package unpacked into a temporary root, where a picture they draw must
# equal the build tree's byte for byte. As root with CI=true (a machine that is not
# kept) it also installs the package with apt, runs the installed programs, removes
# it and checks that nothing of it is left.
#   package_test.sh DEB BUILD_TREE_ZORVANE_RENDER
set -euo pipefail
deb="$(realpath "$1")" built="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
examples="$here/../../examples"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
step() { echo "== $*"; }

version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "zorvane_${version}_amd64.deb" ] || fail "the file name $(basename "$deb") does not carry the version $version"

step "control fields"
[ "$(dpkg-deb -f "$deb" Package)" = zorvane ] || fail "the package is not called zorvane"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "the architecture is not amd64"
depends="$(dpkg-deb -f "$deb" Depends)"
# From dpkg-shlibdeps (the programs' and the text module's libraries), then the fonts.
for dependency in libc6 libstdc++6 libdeflate0 libhwy1 libqt6gui6 libqt6widgets6 fonts-dejavu-core fonts-liberation2; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$dependency" || fail "Depends lacks $dependency: $depends"
done

step "file list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort > "$scratch/files"
if ! diff -u "$here/package_files.txt" "$scratch/files"; then
  fail "the package's files differ from package_files.txt (- expected, + packaged)"
fi

step "unpacked into a temporary root"
root="$scratch/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/zorvane.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zorvane %f' "$root/usr/share/applications/zorvane.desktop" || fail "the desktop entry's Exec is not 'zorvane %f'"
metainfo="$(ls "$root"/usr/share/metainfo/*.metainfo.xml)"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate --no-net"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's releases lack $version"
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
  LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -qF "$version" || fail "$(basename "$page") does not give the version $version"
done
for size in 16 22 24 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/zorvane.png" | grep -qF "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a $size x $size PNG"
done

# The programs from the unpacked root and from the build tree draw the same picture:
# names (the text module found beside the installed program), field lines and
# equipotentials, as PNG and SVG.
draw() { # PROGRAM OUTPUT_PREFIX OBJECTS_FILE
  QT_QPA_PLATFORM=xcb "$1" --threads --markers dots,names --field-lines 16 --equipotentials auto \
    -o "$2.png" --svg "$2.svg" --report "$3" > "$2.report"
}
[ "$("$root/usr/bin/zorvane-render" --version)" = "zorvane-render $version" ] ||
  fail "the unpacked zorvane-render --version says '$("$root/usr/bin/zorvane-render" --version)'"
[ "$("$root/usr/bin/zorvane" --version)" = "zorvane $version (Prototyp)" ] ||
  fail "the unpacked zorvane --version says '$("$root/usr/bin/zorvane" --version)'"
draw "$built" "$scratch/built" "$examples/dipole.txt"
draw "$root/usr/bin/zorvane-render" "$scratch/unpacked" "$root/usr/share/doc/zorvane/examples/dipole.txt" ||
  fail "the unpacked zorvane-render failed"
for output in png svg report; do
  cmp "$scratch/built.$output" "$scratch/unpacked.$output" || fail "the unpacked program's $output differs from the build tree's"
done

step "lintian"
# Errors and warnings fail; lintian's informational tags are shown.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian"

if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  step "installed with apt (CI, as root)"
  if dpkg-query -W -f='${db:Status-Status}' zorvane 2>/dev/null | grep -qx installed; then
    fail "zorvane is installed already; this machine's copy is left alone"
  else
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq -o Dpkg::Use-Pty=0 "$deb"
    [ "$(command -v zorvane-render)" = /usr/bin/zorvane-render ] || fail "zorvane-render is not /usr/bin/zorvane-render"
    [ "$(/usr/bin/zorvane --version)" = "zorvane $version (Prototyp)" ] || fail "the installed zorvane --version"
    draw /usr/bin/zorvane-render "$scratch/installed" /usr/share/doc/zorvane/examples/dipole.txt ||
      fail "the installed zorvane-render failed"
    for output in png svg report; do
      cmp "$scratch/built.$output" "$scratch/installed.$output" || fail "the installed program's $output differs from the build tree's"
    done
    apt-get remove -y -qq -o Dpkg::Use-Pty=0 zorvane
    status="$(dpkg-query -W -f='${db:Status-Status}' zorvane 2>/dev/null || true)"
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "after apt-get remove zorvane is '$status'"
    while read -r path; do
      [ ! -e "$path" ] || fail "$path is left after apt-get remove"
    done < "$scratch/files"
    [ ! -e /usr/share/doc/zorvane ] && [ ! -e /usr/lib/x86_64-linux-gnu/zorvane ] || fail "a folder of the package is left"
  fi
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "the package zorvane $version passes its checks"
