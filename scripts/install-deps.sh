#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and fuzzing need.
# Idempotent: packages already installed are left alone, and apt-get runs only when one is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config make
  qt6-base-dev qt6-qpa-plugins
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev libcurl4-openssl-dev
  fonts-liberation2 fontconfig libfontconfig-dev
  # tests prove that numbers in files ignore a Polish (comma) locale
  locales
  # tests, benchmarks and screenshots (curl: the upload benchmark's peer)
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool python3 python3-pyftpdlib curl
  # the start-up benchmark watches the X server's windows itself
  libxcb1-dev
  # a minimal window manager: windows tested where it does less than a full desktop
  twm
  imagemagick libjpeg-turbo-progs libtiff-tools libimage-exiftool-perl libvips-tools python3-pil
  # a private message bus and a stand-in login manager for the session-end requests
  dbus python3-dbus python3-gi
  # real image files shipped by Debian packages, read in place by the tests
  gdk-pixbuf-tests libsixel-examples golang-github-rwcarlsen-goexif-dev golang-golang-x-image-dev
  libsdl2-image-tests jmagick6-docs
  # metafiles of one record written by an independent writer, drawn by an independent renderer
  libuemf-dev emf2svg librsvg2-bin
  # fuzzing
  clang-14 libclang-rt-14-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
as_root() {
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    echo "install-deps: run as root or install sudo" >&2
    exit 1
  fi
  $SUDO "$@"
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  as_root localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
fi
