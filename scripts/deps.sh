# Installs the Debian packages that building, running, testing and packaging
# Corvane need, when any of them is missing. Sourced by scripts/run, scripts/test,
# scripts/package and scripts/build-windows.

corvane_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth dbus-daemon
    dpkg-dev file lintian appstream
    fonts-dejavu-core fonts-liberation2
)

# The 32-bit Windows build on its own: the build tools, the MinGW-w64 cross
# compiler, GoogleTest's sources to build with it, Wine to run its tests, and
# zip and file for the release archive and its test. wine32 comes from the i386
# architecture, which corvane_install_missing adds when it is asked for.
corvane_windows_packages=(
    cmake ninja-build
    g++-mingw-w64-i686-posix googletest
    wine wine32:i386
    zip file
)

# Installs the packages named, or corvane_packages when none are.
corvane_install_missing() {
    local wanted=("$@")
    if [ ${#wanted[@]} -eq 0 ]; then
        wanted=("${corvane_packages[@]}")
    fi
    local missing=()
    local package
    for package in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local add_i386=false
    for package in "${missing[@]}"; do
        if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            add_i386=true
        fi
    done
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            local first=""
            if [ "$add_i386" = true ]; then
                first="dpkg --add-architecture i386 && "
            fi
            echo "Corvane needs these Debian packages, which are not installed: ${missing[*]}" >&2
            echo "Install them as root with this command, then run this script again:" >&2
            echo "  su -c '${first}apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    if [ "$add_i386" = true ]; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -q
    # Through env, because sudo clears the caller's environment.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
