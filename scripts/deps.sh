# Installs the Debian packages that building, running and testing Corvane need,
# when any of them is missing. Sourced by scripts/run, scripts/test and
# scripts/build-windows.

corvane_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg xvfb xauth dbus-daemon
)

# The 32-bit Windows build: the MinGW-w64 cross compiler, GoogleTest's sources
# to build with it, and Wine to run its tests. wine32 comes from the i386
# architecture, which corvane_install_missing adds when it is asked for.
corvane_windows_packages=(
    g++-mingw-w64-i686-posix googletest
    wine wine32:i386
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
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    for package in "${missing[@]}"; do
        if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            "${sudo[@]}" dpkg --add-architecture i386
        fi
    done
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
