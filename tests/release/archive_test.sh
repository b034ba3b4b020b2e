#!/usr/bin/env bash
# Packs the Windows release archive from what this build has and checks it:
# its names, README.txt's CR LF line ends, PE32 programs of the right kind that
# import no MinGW run-time DLL, a stripped aacenc.exe that still runs; and that
# a program that breaks those rules stops the packing with no archive written.
# Usage: archive_test.sh SOURCE_DIR BIN_DIR HAS_CORVANE CXX WINE...
set -uo pipefail
source_dir=$1
bin_dir=$2
has_corvane=$3
cxx=$4
shift 4
wine=("$@")
pack="$source_dir/cmake/win32-archive.sh"
readme="$source_dir/data/win32/README.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

programs=("$bin_dir/aacenc.exe")
expected="README.txt aacenc.exe"
if [ "$has_corvane" = 1 ]; then
    programs=("$bin_dir/corvane.exe" "${programs[@]}")
    expected="README.txt aacenc.exe corvane.exe"
fi

archive="$work/dist/corvane-win32.zip"
if ! bash "$pack" pack "$archive" "$readme" "${programs[@]}"; then
    fail "packing the build's programs failed"
fi
mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$archive") || fail "cannot unpack the archive"
names=$(cd "$work/x" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "$expected " ] || fail "the archive holds '$names', not '$expected '"

if grep -q $'[^\r]$' "$work/x/README.txt" || grep -q '^$' "$work/x/README.txt" ||
    [ "$(tail -c 2 "$work/x/README.txt" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail "README.txt has a line that does not end in CR LF"
fi
if ! cmp -s <(tr -d '\r' <"$work/x/README.txt") "$readme"; then
    fail "README.txt differs from $readme beyond its line ends"
fi

for program in "$work"/x/*.exe; do
    name=$(basename "$program")
    kind=console
    [ "$name" = corvane.exe ] && kind=GUI
    description=$(file -b "$program")
    [[ "$description" == "PE32 executable ($kind) Intel 80386"* ]] ||
        fail "$name is '$description', not a PE32 $kind executable"
    if i686-w64-mingw32-objdump -p "$program" | grep -Ei 'DLL Name: lib(stdc\+\+|gcc|winpthread)'; then
        fail "$name imports a MinGW run-time DLL"
    fi
    cmp -s "$program" "$bin_dir/$name" && fail "$name is not stripped"
done

"${wine[@]}" "$work/x/aacenc.exe" >"$work/out.txt" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "the packed aacenc.exe without arguments ended with $status, not 2"
grep -q "usage: aacenc.exe" "$work/out.txt" || fail "the packed aacenc.exe gave no usage: $(cat "$work/out.txt")"

# Programs that break the rules, each under the name it would ship as.
mkdir "$work/bad" "$work/bad/gui" "$work/bad/dll" "$work/bad/text"
cp "$bin_dir/aacenc.exe" "$work/bad/gui/corvane.exe"
printf '#include <iostream>\nint main() { std::cout << 1; }\n' >"$work/bad/hello.cpp"
"$cxx" -o "$work/bad/dll/aacenc.exe" "$work/bad/hello.cpp" || fail "cannot build a DLL-bound program"
cp "$readme" "$work/bad/text/aacenc.exe"
for bad in "$work/bad/gui/corvane.exe" "$work/bad/dll/aacenc.exe" "$work/bad/text/aacenc.exe"; do
    rm -f "$work/bad.zip"
    if bash "$pack" pack "$work/bad.zip" "$readme" "$bad" 2>"$work/err.txt"; then
        fail "packing $bad succeeded"
    fi
    grep -q "^win32-archive: " "$work/err.txt" || fail "packing $bad failed with no message"
    [ -e "$work/bad.zip" ] && fail "packing $bad left an archive"
done
grep -q "libgcc_s_dw2-1.dll" <(bash "$pack" check "$work/bad/dll/aacenc.exe" 2>&1) ||
    fail "the refusal of a DLL-bound program does not name the DLL"

[ "$failures" -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
