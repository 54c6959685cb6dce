# Sourced by script/env.sh: the stages under Wine 10 (see script/wine10-common.sh),
# beside those under the host's Wine 8. Wine 8 treats every window as
# DPI-aware; Wine 10 scales the windows of programs that are not, as Windows
# does, so the scaling tests run again under it, with the chat stand-in not
# DPI-aware, like the Messenger.

WINE10_DPIS=(120 144 192)

# Makes the runner (when it is missing) and the stages' prefixes (when they
# are) in the background, so that they overlap the builds; run_wine10_stages
# waits for them.
begin_wine10_setup() {
  begin_setup wine10_setup_pid "$BUILD/wine10-setup.log" \
    bash -c 'source "$1/script/env.sh" && "$ROOT/script/wine10-setup" && make_wine10_prefixes' wine10-setup "$ROOT"
}

# Wine 10 at a DPI, in a prefix of its own (kept in wine10_prefix, so that
# stop_wine10 can end its programs).
use_wine10() {
  export ZYM_WINE="$ROOT/script/wine10-run" ZYM_WINESERVER="$ROOT/script/wine10-server"
  export WINEPREFIX="$BUILD/wineprefix10-dpi$1" ZYM_DPI="$1"
  wine10_prefix="$WINEPREFIX"
}

# (A prefix needs no display to be made.)
make_wine10_prefixes() {
  local dpi
  for dpi in "${WINE10_DPIS[@]}"; do
    use_wine10 "$dpi"
    make_prefix
  done
}

# The scaling tests at each of WINE10_DPIS, each in a prefix of its own. The host's
# Wine must have no desktop on the display meanwhile: the screenshots read it.
run_wine10_stages() {
  local made=0
  finish_setup wine10_setup_pid "$BUILD/wine10-setup.log" "$ROOT/script/wine10-setup" || made=$?
  [ "$made" != 0 ] || (make_wine10_prefixes) || made=$?
  if [ "$made" != 0 ]; then
    echo "== scaling tests under Wine 10"
    echo "FAILED: the Wine 10 runner or its prefixes could not be made (see above); no Wine 10 test ran" >&2
    stages_failed=$((stages_failed + 1))
    return 0
  fi
  run_scaling_stages "Wine 10" use_wine10 "${WINE10_DPIS[@]}"
  wine10_prefix=""
}

# Ends the set-up when it still runs, and the Wine 10 prefix's programs.
stop_wine10() {
  end_setup wine10_setup_pid
  [ -n "${wine10_prefix:-}" ] || return 0
  WINEPREFIX="$wine10_prefix" timeout 30 "$ROOT/script/wine10-server" -k >/dev/null 2>&1 || true
  wine10_prefix=""
}
