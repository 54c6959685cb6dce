# shellcheck shell=bash
# Sourced by runner32-common.sh and wine10-common.sh: what the two runners share. A runner is a
# Debian chroot made once per machine under the user's cache folder by its set-up script, complete
# only when its stamp file holds the recipe it was made by (written last), and entered in a
# private mount namespace, so that every mount made for it dies with that namespace.

# The runner is made, by this recipe: runner_ready <stamp> <recipe>
runner_ready() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

# The chroot's files belong to many users, and chroot and mount take root (as
# on these machines and in CI): runner_require_root "<who>" "<why>"
runner_require_root() { [ "$(id -u)" = 0 ] || { echo "$1 needs root ($2)" >&2; return 1; }; }

# Run inside a new mount namespace by a host bash, with the chroot in $root and
# host folders in the array binds: the host's /proc, /sys and /dev, the X
# socket folder and those folders, each at its own path inside the chroot.
RUNNER_CHROOT_MOUNTS='
  for d in proc sys dev; do mount --rbind "/$d" "$root/$d"; done
  if [ -d /tmp/.X11-unix ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  fi
  for d in ${binds[@]+"${binds[@]}"}; do
    mkdir -p "$root$d"
    mount --bind "$d" "$root$d"
  done
'

# The set-up scripts' frame. They set SETUP_NAME (their messages' prefix),
# SETUP_DIR (the runner's folder) and LOG, run under `set -Eeuo pipefail`, and
# name each step; a failure names the step that failed, with the log's end.
step() {
  current_step="$1"
  echo "$SETUP_NAME: $1"
}
failed() {
  [ "$BASHPID" = "$$" ] || return 0 # once, from the script itself
  echo "$SETUP_NAME: FAILED at step: $current_step (log: $LOG)" >&2
  tail -n 15 "$LOG" >&2 2>/dev/null || true
}

# One set-up at a time on this machine; the others wait for it here and then
# find the runner made. Holds the lock until the script ends.
setup_lock() {
  mkdir -p "$(dirname "$SETUP_DIR")"
  exec 9>"$SETUP_DIR.lock"
  flock 9
}

# From here a failed command ends the set-up, naming its step; the runner's
# folder is made afresh (a half-made one goes).
setup_start() {  # "<what is made>"
  current_step="start"
  trap failed ERR
  : >"$LOG"
  setup_started=$SECONDS
  echo "$SETUP_NAME: making $1 in $SETUP_DIR (once per machine, a few minutes)"
  rm -rf "$SETUP_DIR"
  mkdir -p "$SETUP_DIR"
}

# script/bootstrap installs debootstrap in the foreground: a set-up running in
# the background never runs apt on the host, whose lock others may hold.
setup_find_debootstrap() {
  step "finding debootstrap on the host"
  command -v debootstrap >/dev/null 2>&1 || {
    echo "$SETUP_NAME: debootstrap is not installed; script/bootstrap installs it" >&2
    false
  }
}

# The runner's Wine starts: setup_check_wine "<which Wine>" <enter command...> <wine>
setup_check_wine() {
  step "checking that $1 starts"
  shift
  "$@" --version | tee -a "$LOG"
}

# The stamp, written last: setup_finish <stamp> <recipe>
setup_finish() {
  step "writing the stamp"
  echo "$2" >"$1"
  trap - ERR
  echo "$SETUP_NAME: done in $((SECONDS - setup_started)) s ($(du -sh "$SETUP_DIR" | cut -f1))"
}
