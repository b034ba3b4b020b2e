#!/usr/bin/env bash
# scripts/deps.sh against stand-ins for id, dpkg-query, apt-get and sudo, on a
# PATH that holds nothing else, so a missing sudo is really missing.
set -uo pipefail
unset DEBIAN_FRONTEND
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$work/bin"
for tool in grep dirname env cat; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/id" <<'SH'
#!/bin/bash
echo "$FAKE_UID"
SH
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/bash
for package in $FAKE_MISSING; do
    [ "$package" = "${!#}" ] && exit 1
done
echo -n 'install ok installed'
SH
cat >"$work/bin/apt-get" <<'SH'
#!/bin/bash
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND-}]" >>"$FAKE_LOG"
SH
cat >"$work/sudo" <<'SH'
#!/bin/bash
echo "sudo" >>"$FAKE_LOG"
env -u DEBIAN_FRONTEND "$@"
SH
cat >"$work/bin/cmake" <<'SH'
#!/bin/bash
echo "cmake $*" >>"$FAKE_LOG"
SH
chmod +x "$work"/bin/* "$work/sudo"
bash=$(command -v bash)

# Runs `command` (words for bash) as user FAKE_UID with FAKE_MISSING missing;
# leaves the exit status in $status, standard output and error in $out and $err,
# and the calls of apt-get, sudo and cmake in $log.
run() {
    local uid=$1 missing=$2 with_sudo=$3
    shift 3
    rm -f "$work/log" "$work/bin/sudo"
    [ "$with_sudo" = sudo ] && ln -s "$work/sudo" "$work/bin/sudo"
    FAKE_UID=$uid FAKE_MISSING=$missing FAKE_LOG="$work/log" PATH="$work/bin" \
        "$bash" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(<"$work/out")
    err=$(<"$work/err")
    log=$(cat "$work/log" 2>/dev/null)
}

expect_equal() {
    [ "$2" = "$3" ] || fail "$1: expected [$3], got [$2]"
}

install_missing=(-c "source '$source_dir/scripts/deps.sh' && corvane_install_missing")

# A user without sudo: one message naming the packages and the root command,
# and scripts/run stops before building.
run 1000 "lintian ffmpeg" nosudo "$source_dir/scripts/run"
[ "$status" -ne 0 ] || fail "scripts/run without sudo: exit status 0"
[ "$status" -ne 127 ] || fail "scripts/run without sudo: command not found: $err"
expect_equal "scripts/run without sudo: calls" "$log" ""
expect_equal "scripts/run without sudo: message" "$err" \
"Corvane needs these Debian packages, which are not installed: ffmpeg lintian
Install them as root with this command, then run this script again:
  su -c 'apt-get update && apt-get install --no-install-recommends ffmpeg lintian'"

run 1000 "lintian ffmpeg" sudo "${install_missing[@]}"
expect_equal "with sudo: status" "$status" 0
expect_equal "with sudo: calls" "$log" "sudo
apt-get update -q [DEBIAN_FRONTEND=]
sudo
apt-get install -y -q --no-install-recommends ffmpeg lintian [DEBIAN_FRONTEND=noninteractive]"

run 0 "appstream" nosudo "${install_missing[@]}"
expect_equal "as root: status" "$status" 0
expect_equal "as root: calls" "$log" "apt-get update -q [DEBIAN_FRONTEND=]
apt-get install -y -q --no-install-recommends appstream [DEBIAN_FRONTEND=noninteractive]"

run 1000 "" nosudo "${install_missing[@]}"
expect_equal "nothing missing: status" "$status" 0
expect_equal "nothing missing: calls" "$log" ""
expect_equal "nothing missing: output" "$out$err" ""

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
