# Sourced by script/env.sh: the stages under Wine 10 (see script/wine10-common.sh), beside those
# under the host's Wine 8. Wine 8 treats every window as DPI-aware; Wine 10 scales the windows of
# programs that are not, as Windows does, so the scaling tests run again under it, with the chat
# stand-in not DPI-aware, like the Messenger.

WINE10_DPIS=(120 144 192)

# Wine 10 at a DPI, in a prefix of its own.
use_wine10() {
  export ZYM_WINE="$ROOT/script/wine10-run" ZYM_WINESERVER="$ROOT/script/wine10-server"
  export WINEPREFIX="$BUILD/wineprefix10-dpi$1" ZYM_DPI="$1"
}

# The runner, made when missing, then the scaling tests at each of WINE10_DPIS,
# each in a prefix of its own (see run_scaling_stages).
run_wine10_stages() {
  if ! "$ROOT/script/wine10-setup"; then
    stage_failed "scaling tests under Wine 10" "the Wine 10 runner could not be made (see above); no Wine 10 test ran"
    return
  fi
  run_scaling_stages "Wine 10" use_wine10 "${WINE10_DPIS[@]}"
}
