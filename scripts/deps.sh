# Installs the Debian packages that building, running, testing and packaging
# Corvane need, when any of them is missing. Sourced by scripts/run, scripts/test
# and scripts/package.

corvane_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth dbus-daemon
    dpkg-dev file lintian appstream
)

corvane_install_missing() {
    local missing=()
    local package
    for package in "${corvane_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Corvane needs these Debian packages, which are not installed: ${missing[*]}" >&2
            echo "Install them as root with this command, then run this script again:" >&2
            echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    # Through env, because sudo clears the caller's environment.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
