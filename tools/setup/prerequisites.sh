# Installs, with apt, the Debian packages the build needs and this machine lacks.
# Sourced by the scripts in tools/ that build.

gauge_packages="
cmake
ninja-build
g++
pkg-config
libgtest-dev
libgmock-dev
libbenchmark-dev
libpng-dev
libgif-dev
libsdl2-dev
libx11-dev
libxtst-dev
libxfixes-dev
xvfb
libpixman-1-dev
libfreetype-dev
libfontconfig-dev
fonts-dejavu-core
libimagequant-dev
clang
libclang-rt-dev
"

# The 32-bit Windows build and its runs under Wine (tools/test): MinGW-w64, the
# PNG encoder of the Windows host, and Wine from Debian's i386 architecture.
gauge_windows_packages="
g++-mingw-w64-i686
binutils-mingw-w64-i686
libstb-dev
wine
wine32:i386
"

gauge_install_missing() {
    missing=""
    for package in $gauge_packages "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    case "$missing" in
        *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386 || return 1 ;;
    esac
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null || return 1
}
