# Makes the Wine prefix of a test run afresh (setup) or shuts it down (cleanup).
# Usage: sh wine-prefix.sh setup|cleanup PREFIX
set -eu
action=$1
WINEPREFIX=$2
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

case "$action" in
setup)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Kept running for the whole test run, so that each test starts in well
    # under a second instead of starting a server of its own. Wine's own
    # processes get no descriptor of ctest's, which would wait for them.
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot --init </dev/null >/dev/null 2>&1
    # Without a window manager, Wine waits two seconds for one to confirm each
    # hidden window; windows it does not hand to a manager hide at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    ;;
cleanup)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 setup|cleanup PREFIX" >&2
    exit 2
    ;;
esac
