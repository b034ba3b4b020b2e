#!/usr/bin/env bash
# Builds the Debian package from a build tree with CPack, as a user would, and
# checks its files, its control fields, the desktop files and lintian's verdict.
set -uo pipefail
build_dir=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb="$work/corvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls "$work"; exit 1; }

# Type, permissions and path (with a link's target) of every entry.
dpkg-deb -c "$deb" | awk '{ entry = $1 " " $6; for (i = 7; i <= NF; ++i) entry = entry " " $i; print entry }' \
    >"$work/contents"
expect_entry() {
    grep -qxF -e "$1" "$work/contents" || fail "package lacks: $1"
}
expect_entry "-rwxr-xr-x ./usr/lib/corvane/corvane"
expect_entry "-rwxr-xr-x ./usr/lib/corvane/aacenc.exe"
expect_entry "lrwxrwxrwx ./usr/bin/corvane -> ../lib/corvane/corvane"
expect_entry "-rw-r--r-- ./usr/share/applications/corvane.desktop"
expect_entry "-rw-r--r-- ./usr/share/metainfo/org.example.corvane.metainfo.xml"
expect_entry "-rw-r--r-- ./usr/share/man/man1/corvane.1.gz"
expect_entry "-rw-r--r-- ./usr/share/doc/corvane/copyright"
expect_entry "-rw-r--r-- ./usr/share/doc/corvane/changelog.gz"
sizes=(32 48 64 128 256)
for size in "${sizes[@]}"; do
    expect_entry "-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/corvane.png"
done
on_path=$(grep ' ./usr/bin/.' "$work/contents" | grep -v ' ./usr/bin/corvane -> ')
[ -z "$on_path" ] || fail "more than the program's link on PATH: $on_path"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = corvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
depends=$(field Depends)
for needed in ffmpeg libqt6widgets6 libsqlite3-0 libc6; do
    [[ ", $depends," =~ [\ ,]$needed[\ ,] ]] || fail "Depends lacks $needed: $depends"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description: $(field Description)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The link must lead to the folder that holds the bundled encoder, where the
# program looks for it by its own resolved path.
program=$(readlink -f "$root/usr/bin/corvane")
[ "$program" = "$root/usr/lib/corvane/corvane" ] || fail "/usr/bin/corvane leads to $program"
[ -x "$(dirname "$program")/aacenc.exe" ] || fail "no aacenc.exe beside $program"
for size in "${sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/corvane.png"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
done
desktop="$root/usr/share/applications/corvane.desktop"
grep -qx "Exec=corvane" "$desktop" || fail "desktop entry does not start corvane"
grep -qx "Icon=corvane" "$desktop" || fail "desktop entry does not show the icon"
metainfo="$root/usr/share/metainfo/org.example.corvane.metainfo.xml"
grep -q '<launchable type="desktop-id">corvane.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not name the desktop entry"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.log")"

if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian reports errors"
fi
grep -E '^[EW]: ' "$work/lintian.log"

[ "$failures" -eq 0 ] && echo "package checked: $(basename "$deb")"
exit $((failures > 0))
