# Sourced by script/wine10-run and script/wine10-setup: where the Wine 10 runner lives and how a
# program in it is started.
#
# The runner: an amd64 Debian 13 chroot with Debian's Wine 10, kept once per machine under the
# user's cache folder. It runs natively. Wine 10 scales the windows of programs that are not
# DPI-aware as Windows 8.1 and later do (Debian 12's Wine 8 treats every window as DPI-aware), so
# the tests of anything measured in another program's windows run under it too.
#
# Each start is a private mount namespace holding the chroot, with the host's /proc, /dev, /sys,
# the X socket folder and the given folders bound at their own paths; every mount dies with its
# namespace. Wine's server, started by the first program of a prefix, serves the later ones
# through its socket in the chroot's /tmp, whichever namespace they start in.

source "$(dirname "${BASH_SOURCE[0]}")/runner-common.sh"

WINE10_DIR="${ZYM_WINE10_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zimbrel-wine10}"
WINE10_ROOT="$WINE10_DIR/root"
WINE10_STAMP="$WINE10_DIR/ready"
# Changes to the recipe in wine10-setup change this, so old runners are made again.
WINE10_RECIPE="trixie amd64 minbase; wine64 wine fonts-wine; 1"
WINE10_WINE=/usr/lib/wine/wine64
WINE10_WINESERVER=/usr/lib/wine/wineserver

# Runs CMD... of the chroot in a mount namespace of its own, with the host
# folders DIR... bound at their own paths, in the current folder (or / when it
# is not visible inside), with this environment:
#   wine10_enter DIR... -- CMD...
wine10_enter() {
  WINE10_ROOT="$WINE10_ROOT" WINE10_WD="$PWD" \
    unshare --mount --propagation private -- bash -euc '
      root="$WINE10_ROOT"
      binds=()
      while [ "$1" != -- ]; do binds+=("$1"); shift; done
      shift
      '"$RUNNER_CHROOT_MOUNTS"'
      wd="$WINE10_WD"
      [ -d "$root$wd" ] || wd=/
      exec chroot "$root" /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$wd" "$@"' \
    wine10 "$@"
}
