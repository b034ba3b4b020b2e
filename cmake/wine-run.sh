# Runs a command (wine and a Windows program) in the test run's Wine prefix, on
# the X display that the prefix's setup started, so that the program can make
# windows. Usage: sh wine-run.sh PREFIX COMMAND...
set -eu
WINEPREFIX=$1
shift
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ -s "$WINEPREFIX/display" ]; then
    DISPLAY=$(cat "$WINEPREFIX/display")
    export DISPLAY
fi
exec "$@"
