#!/usr/bin/env bash
# Packs Corvane's Windows release archive, or only checks its programs.
#   win32-archive.sh pack ARCHIVE README PROGRAM...
#   win32-archive.sh check PROGRAM...
# Every program must be a 32-bit (PE32) executable importing only Windows' own
# DLLs: corvane.exe a GUI program, aacenc.exe a console one. The archive holds
# the programs, stripped, and README as README.txt with CR LF line ends, all at
# its top level; it is written whole or not at all.
set -euo pipefail

objdump=${CORVANE_MINGW_OBJDUMP:-i686-w64-mingw32-objdump}
strip=${CORVANE_MINGW_STRIP:-i686-w64-mingw32-strip}

# The system DLLs of every Windows version Corvane runs on, in lower case.
windows_dlls=" advapi32.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll imm32.dll
    kernel32.dll mpr.dll msimg32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll
    shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll ws2_32.dll "

fail() {
    echo "win32-archive: $*" >&2
    exit 1
}

check_program() {
    local program=$1
    local wanted
    case "$(basename "$program")" in
    corvane.exe) wanted="Windows GUI" ;;
    aacenc.exe) wanted="Windows CUI" ;;
    *) fail "$program: not a program of the archive (corvane.exe or aacenc.exe)" ;;
    esac
    local headers
    headers=$("$objdump" -p "$program" 2>/dev/null) || fail "$program: not a Windows executable"
    grep -Eq '^Magic[[:space:]]+010b' <<<"$headers" || fail "$program: not a 32-bit (PE32) executable"
    grep -Eq "^Subsystem[[:space:]]+[0-9a-f]+[[:space:]]+\\($wanted\\)" <<<"$headers" ||
        fail "$program: not a $wanted program"
    local dll
    while read -r dll; do
        dll=${dll,,}
        # The list's line breaks count as blanks.
        [[ " $(tr -s '[:space:]' ' ' <<<"$windows_dlls") " == *" $dll "* ]] ||
            fail "$program: needs $dll, which is not one of Windows' own DLLs (link statically)"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
}

[ $# -ge 1 ] || fail "usage: $0 pack ARCHIVE README PROGRAM... | check PROGRAM..."
action=$1
shift
case "$action" in
check)
    [ $# -ge 1 ] || fail "no program to check"
    for program in "$@"; do
        check_program "$program"
    done
    ;;
pack)
    [ $# -ge 3 ] || fail "usage: $0 pack ARCHIVE README PROGRAM..."
    archive=$1
    readme=$2
    shift 2
    for program in "$@"; do
        check_program "$program"
    done
    command -v zip >/dev/null || fail "zip is not installed"
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    names=()
    for program in "$@"; do
        "$strip" -o "$stage/$(basename "$program")" "$program"
        names+=("$(basename "$program")")
    done
    sed 's/\r$//; s/$/\r/' "$readme" >"$stage/README.txt"
    names+=(README.txt)
    mkdir -p "$(dirname "$archive")"
    archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
    (cd "$stage" && zip -q -X -D "$stage/archive.zip" "${names[@]}")
    mv "$stage/archive.zip" "$archive"
    ;;
*)
    fail "unknown action $action"
    ;;
esac
