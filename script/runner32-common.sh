# Sourced by script/runner32 and script/runner32-setup: where the 32-bit runner lives and how its
# private namespace is entered.
#
# The runner: an i386 Debian 12 chroot with Debian's wine32, kept once per machine under the
# user's cache folder, entered in a private user + mount namespace, so that every mount made for it
# dies with that namespace. Its i386 programs run either on the kernel itself (a kernel with IA32
# emulation, as Debian's own) or, where the kernel runs no 32-bit code, by qemu-i386 through a
# binfmt_misc rule that exists only in that namespace (Linux 6.7 or later): the host's binfmt
# table stays untouched either way.

source "$(dirname "${BASH_SOURCE[0]}")/runner-common.sh"

RUNNER32_DIR="${ZYM_RUNNER32_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zimbrel-runner32}"
RUNNER32_ROOT="$RUNNER32_DIR/root"
RUNNER32_QEMU="$RUNNER32_DIR/qemu-i386"
RUNNER32_STAMP="$RUNNER32_DIR/ready"
# How its i386 programs run, "native" or "qemu", as decided when it was made
# (a runner made before this file existed used qemu).
RUNNER32_PATH_FILE="$RUNNER32_DIR/path"
# Downloaded packages, beside the runner so that a half-made runner that is
# wiped and made again does not download them again.
RUNNER32_DEBS="$RUNNER32_DIR-debs"
# Changes to the recipe in runner32-setup change this, so old runners are made again.
RUNNER32_RECIPE="bookworm i386 minbase; wine wine32 libwine fonts-wine; qemu-user bookworm-backports; 1"
RUNNER32_WINE=/usr/lib/wine/wine
RUNNER32_WINESERVER=/usr/lib/wine/wineserver32
# Wine's server speaks one protocol to 32- and 64-bit programs (a multiarch Wine runs one for both):
# when the host's Wine is the runner's very version, a session has the host's server, with the
# host's C library, in place of its own, and a program's every call to it is a native round trip.
runner32_host_server_fits() {
  [ -x /usr/lib/wine/wineserver64 ] && [ "$(dpkg-query -W -f='${Version}' libwine:amd64 2>&1)" = \
    "$(dpkg-query --admindir="$RUNNER32_ROOT/var/lib/dpkg" -W -f='${Version}' libwine:i386 2>&1)" ]
}
# The i386 ELF header (executables and shared objects), as qemu's own rule has it.
RUNNER32_MAGIC='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
RUNNER32_MASK='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

runner32_ready() { runner_ready "$RUNNER32_STAMP" "$RUNNER32_RECIPE"; }

# How this machine can run the runner's i386 programs, from two facts: whether
# the kernel runs an i386 program itself ("yes"/"no") and its release ("6.1.0-18-amd64").
# Prints "native", "qemu" (a private binfmt_misc rule needs Linux 6.7 or later),
# or "none: <the reason>".
runner32_choose_path() {
  local native="$1" release="$2" major minor
  if [ "$native" = yes ]; then
    echo native
    return
  fi
  major="${release%%.*}"
  minor="${release#*.}"
  minor="${minor%%[!0-9]*}"
  if [[ "$major" =~ ^[0-9]+$ && "$minor" =~ ^[0-9]+$ ]] && ((major > 6 || (major == 6 && minor >= 7))); then
    echo qemu
    return
  fi
  echo "none: this kernel ($release) runs no i386 program itself, and only Linux 6.7 or later" \
       "lets a private namespace register qemu-i386 for them (binfmt_misc)"
}

# A 96-byte i386 Linux program that exits with 42.
RUNNER32_PROBE='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80'

# "yes" when the kernel runs the probe program itself, else "no".
runner32_native_works() {
  local probe status=0
  probe="$(mktemp)"
  printf '%b' "$RUNNER32_PROBE" >"$probe"
  chmod 755 "$probe"
  "$probe" >/dev/null 2>&1 || status=$?
  rm -f "$probe"
  if [ "$status" = 42 ]; then echo yes; else echo no; fi
}

# The path of this machine: what runner32_choose_path says of its kernel.
runner32_machine_path() { runner32_choose_path "$(runner32_native_works)" "$(uname -r)"; }

# The path of the runner that is made: "native" or "qemu".
runner32_made_path() { cat "$RUNNER32_PATH_FILE" 2>/dev/null || echo qemu; }

# (The namespace maps ids 0-65535 one to one.)
runner32_require_root() { runner_require_root "runner32: the 32-bit runner" "chroot and id mapping"; }

# Run inside the new namespace by a host bash, before anything else: waits for
# the id maps, registers qemu for i386 programs (on the qemu path), mounts what the chroot needs
# and the folders given as arguments before "--" (each at its own path inside
# the chroot); leaves the arguments after "--" in "$@".
RUNNER32_NAMESPACE_SETUP='
  binds=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do binds+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  until read -r _ </proc/self/uid_map 2>/dev/null && read -r _ </proc/self/gid_map 2>/dev/null; do
    sleep 0.01
  done
  root="$RUNNER32_ROOT"
  for d in ${RUNNER32_HOST_SERVER:+/usr/lib/x86_64-linux-gnu /lib64}; do mkdir -p "$root$d" && mount --bind "$d" "$root$d"; done
  [ -z "$RUNNER32_HOST_SERVER" ] || mount --bind /usr/lib/wine/wineserver64 "$root$RUNNER32_WINESERVER"
  if [ "$RUNNER32_PATH" = qemu ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    printf "%s" ":zym-i386:M::$RUNNER32_MAGIC:$RUNNER32_MASK:$RUNNER32_QEMU:F" \
      >/proc/sys/fs/binfmt_misc/register
  fi
'"$RUNNER_CHROOT_MOUNTS"

# Starts `bash -c SCRIPT` in a new user + mount namespace with ids 0-65535 mapped
# one to one; prints nothing, leaves its pid in runner32_ns_pid.
runner32_spawn_namespace() {
  local script="$1"
  shift
  RUNNER32_ROOT="$RUNNER32_ROOT" RUNNER32_QEMU="$RUNNER32_QEMU" RUNNER32_MAGIC="$RUNNER32_MAGIC" \
  RUNNER32_MASK="$RUNNER32_MASK" RUNNER32_PATH="${RUNNER32_PATH:-$(runner32_made_path)}" \
  RUNNER32_WINESERVER="$RUNNER32_WINESERVER" RUNNER32_HOST_SERVER="${RUNNER32_HOST_SERVER:-}" \
    unshare --user --mount --propagation private -- bash -euc "$script" runner32 "$@" &
  runner32_ns_pid=$!
  local own
  own="$(readlink /proc/self/ns/user)"
  while [ "$(readlink "/proc/$runner32_ns_pid/ns/user" 2>/dev/null)" = "$own" ]; do sleep 0.01; done
  echo "0 0 65536" >"/proc/$runner32_ns_pid/uid_map"
  echo "0 0 65536" >"/proc/$runner32_ns_pid/gid_map"
}

# Runs a command in the chroot in a namespace of its own, for the set-up.
runner32_enter_for_setup() {
  runner32_spawn_namespace "$RUNNER32_NAMESPACE_SETUP"'
    exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 chroot "$root" "$@"' \
    -- "$@" </dev/null
  wait "$runner32_ns_pid"
}
