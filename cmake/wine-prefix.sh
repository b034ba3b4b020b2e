# Makes the Wine prefix of a test run afresh (setup) or shuts it down (cleanup).
# Windows programs need a display to make windows on: setup starts an Xvfb of
# its own for the run, on a free display number that it writes to
# PREFIX/display (read by wine-run.sh), and cleanup stops it.
# Usage: sh wine-prefix.sh setup|cleanup PREFIX
set -eu
action=$1
WINEPREFIX=$2
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

stop_display() {
    if [ -s "$WINEPREFIX/xvfb.pid" ]; then
        kill "$(cat "$WINEPREFIX/xvfb.pid")" 2>/dev/null || true
        rm -f "$WINEPREFIX/xvfb.pid" "$WINEPREFIX/display"
    fi
}

case "$action" in
setup)
    stop_display
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    if command -v Xvfb >/dev/null 2>&1; then
        display_fifo="$WINEPREFIX/display.fifo"
        mkfifo "$display_fifo"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_fifo" </dev/null >/dev/null 2>&1 &
        echo $! >"$WINEPREFIX/xvfb.pid"
        read -r number <"$display_fifo"
        rm -f "$display_fifo"
        echo ":$number" >"$WINEPREFIX/display"
        DISPLAY=":$number"
        export DISPLAY
    fi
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
    stop_display
    ;;
*)
    echo "usage: $0 setup|cleanup PREFIX" >&2
    exit 2
    ;;
esac
