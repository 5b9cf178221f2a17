#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing Skarvel needs on a Debian 12 machine, only what is missing.
# Runs as root (or through sudo when it is there).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6dbus6 libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev
  libisal-dev
  libssl-dev  # MD5 of the PAR2 recovery files, from OpenSSL's libcrypto
  par2        # Debian's par2cmdline: the reference that the PAR2 tests check against
  # The catalog of the program's texts: msgfmt builds it, xgettext and msgcmp check it; the
  # locales that the language tests run the programs in.
  gettext locales
  zlib1g-dev  # only bench/checksum.sh, which measures ISA-L's CRC-32 against zlib's
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool x11-apps
  7zip  # 7-Zip reads a split's parts back in the command line's tests
  dosfstools  # mkfs.vfat: a FAT disk for the tests of its largest file
  openbox x11-utils  # a window manager, xprop and xwininfo: the check of the window's place
  dbus-daemon dbus-bin  # a session bus of the tests' own and dbus-monitor: what the window tells the desktop
  # The packaging checks: the .deb and lintian, the desktop entry, AppStream data, man pages.
  dpkg-dev fakeroot file binutils lintian
  desktop-file-utils appstream man-db groff-base gzip
)

locales=(en_US.UTF-8 ru_RU.UTF-8)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
absent=()
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l%.UTF-8}.utf8" || absent+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#absent[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  # Another apt-get may be at work: wait for it, ten minutes at most. apt-get update does not
  # wait for the lists' lock by itself; install waits for dpkg's with DPkg::Lock::Timeout.
  # shellcheck source=scripts/apt-lock.sh
  . "$(dirname "$0")/apt-lock.sh"
  lock_wait=600
  wait_for_apt_lock /var/lib/apt/lists/lock "the package lists' lock" "$lock_wait" || true
  "${as_root[@]}" apt-get update -qq
  wait_for_apt_lock /var/lib/dpkg/lock-frontend "the package system's lock" "$lock_wait" || true
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"
fi
for l in "${absent[@]}"; do
  "${as_root[@]}" sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
done
[ ${#absent[@]} -eq 0 ] || "${as_root[@]}" locale-gen
