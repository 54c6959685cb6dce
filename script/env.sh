# Sourced by the scripts: paths and the Wine/X environment of this tree.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZYM_BUILD_DIR:-$ROOT/build}"
# script/test and script/bench use build/wineprefix; script/run and script/chat
# their own (ZYM_PREFIX=wineprefix-run), so the tests never touch a user's settings.
export WINEPREFIX="${WINEPREFIX:-$BUILD/${ZYM_PREFIX:-wineprefix}}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The 64-bit loader: this machine's kernel runs no 32-bit Linux programs, so
# the tests use the x86-64 build; the i686 release build is compiled alongside.
export ZYM_WINE="${ZYM_WINE:-/usr/lib/wine/wine64}"
# Its server (the Wine 10 stage sets both to those of its runner).
export ZYM_WINESERVER="${ZYM_WINESERVER:-/usr/lib/wine/wineserver}"
JOBS="$(nproc 2>/dev/null || echo 2)"

started_pids=()

source "$ROOT/script/wine10-stages.sh"

display_usable() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

# Starts an Xvfb of this run's own on a free display and exports DISPLAY.
start_xvfb() {
  local n i pid
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$BUILD/xvfb.log" 2>&1 &
    pid=$!
    started_pids+=("$pid")
    for i in $(seq 1 100); do
      # Another run may have taken the same number in the meantime: then
      # this Xvfb ends, and the next number is tried.
      kill -0 "$pid" 2>/dev/null || break
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return
      fi
      sleep 0.05
    done
  done
  echo "cannot start Xvfb" >&2
  return 1
}

# script/run and script/run32: the person's display when it is usable, else an Xvfb.
start_display() {
  display_usable && return
  start_xvfb
}

# script/test and script/bench: always an Xvfb of their own, since the tests
# move the pointer, click and read the screen (on a person's desktop they would
# fight them, and XWayland ignores pointer warps); ZYM_USE_DISPLAY=1 runs them
# on DISPLAY instead, to watch them.
start_test_display() {
  if [ "${ZYM_USE_DISPLAY:-0}" = 1 ]; then
    display_usable && return
    echo "ZYM_USE_DISPLAY=1, but DISPLAY (${DISPLAY:-not set}) is not usable" >&2
    return 1
  fi
  start_xvfb
}

# Makes the private Wine prefix once (reused afterwards); bump the stamp's
# number when the set-up changes, so that older prefixes are made again.
make_prefix() {
  if [ ! -f "$WINEPREFIX/.zym-ready-2" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$ZYM_WINE" wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 || true
    # A screen of another pixels-per-inch setting, for the scaling tests.
    if [ -n "${ZYM_DPI:-}" ]; then
      "$ZYM_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ZYM_DPI" /f >/dev/null 2>&1
      "$ZYM_WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$ZYM_DPI" /f >/dev/null 2>&1
    fi
    # One virtual desktop: windows behave as under a window manager.
    "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    # Its taskbar, with the notification area where the program's icon shows.
    "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v EnableShell /t REG_DWORD /d 1 /f >/dev/null 2>&1
    "$ZYM_WINESERVER" -w
    touch "$WINEPREFIX/.zym-ready-2"
  fi
  # Wine's own Windows fonts (MS Sans Serif, Tahoma) where its programs find them.
  if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
}

# How long a wineserver the scripts start stays after its last program has
# ended: long enough to carry the tests from one program to the next, and a
# script killed without its clean-up leaves no server behind for ever.
WINESERVER_LINGER=60

# The prefix, and a wineserver kept running for the programs that follow.
prepare_wine() {
  make_prefix
  # (It fails when a server for this prefix already runs, which serves as well.)
  "$ZYM_WINESERVER" -p"$WINESERVER_LINGER" || true
  # Start Wine's services and desktop now, with their output in a log: if the
  # first test program started them, they would hold its output open and the
  # test runner would wait for them.
  "$ZYM_WINE" rundll32.exe user32.dll,GetDesktopWindow >>"$BUILD/wine-services.log" 2>&1 || true
}

stop_everything() {
  stop_runner32
  stop_wine10
  timeout 30 "$ZYM_WINESERVER" -k >/dev/null 2>&1 || true
  local p
  for p in "${started_pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}

# A Windows tree configured with other compilers than the toolchain file's
# (the posix thread model's, before the toolchain named the win32 ones) keeps
# them in its CMake cache and builds another program: it starts afresh.
forget_tree_of_other_compilers() {  # <tree> <target triple>
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$2-g++-win32\$" "$cache"; then
    echo "$1 was configured with other compilers; configuring it afresh" >&2
    rm -rf "$1"
  fi
}

configure_win64() {
  forget_tree_of_other_compilers "$BUILD/win64" x86_64-w64-mingw32
  cmake -S "$ROOT" -B "$BUILD/win64" -DCMAKE_BUILD_TYPE=Release -DZYM_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" >/dev/null
}

# Only what script/run and script/chat start: the program and the chat stand-in.
build_program_and_standin() {
  configure_win64
  cmake --build "$BUILD/win64" -j "$JOBS" --target ZimbrelYM8 chat_standin
}

# Every warning is an error here (a plain CMake build only reports them).
configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD/host" -DCMAKE_BUILD_TYPE=Release -DZYM_WERROR=ON >/dev/null
  cmake --build "$BUILD/host" -j "$JOBS"
  configure_win64
  cmake --build "$BUILD/win64" -j "$JOBS"
  forget_tree_of_other_compilers "$BUILD/win32" i686-w64-mingw32
  cmake -S "$ROOT" -B "$BUILD/win32" -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=ON -DZYM_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$BUILD/win32" -j "$JOBS"
}

# "/unix/path" as Wine's programs see it.
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }

# CTest stages with one total over all of them: run_stage "<header>" <ctest
# arguments>, then print_stage_totals, which prints "N passed, M failed" and
# fails when any stage failed.
stages_passed=0
stages_failed=0
stages_run=0
run_stage() {
  local header="$1"
  shift
  echo "== $header"
  stages_run=$((stages_run + 1))
  local junit="$BUILD/ctest-stage-$stages_run.xml"
  rm -f "$junit"
  local ok=1
  ctest --output-on-failure --output-junit "$junit" "$@" || ok=0
  local tests=0 failures=0 skipped=0 disabled=0
  if [ -f "$junit" ]; then
    local head
    head="$(tr '\n\t' '  ' <"$junit" | grep -o '<testsuite [^>]*>' | head -n 1 || true)"
    tests="$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")"
    failures="$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")"
    skipped="$(sed -n 's/.* skipped="\([0-9]*\)".*/\1/p' <<<"$head")"
    disabled="$(sed -n 's/.* disabled="\([0-9]*\)".*/\1/p' <<<"$head")"
  fi
  : "${tests:=0}" "${failures:=0}" "${skipped:=0}" "${disabled:=0}"
  stages_passed=$((stages_passed + tests - failures - skipped - disabled))
  # A stage that failed without a failing test (it could not run them) counts as one failure.
  if [ "$ok" = 0 ] && [ "$failures" = 0 ]; then failures=1; fi
  stages_failed=$((stages_failed + failures))
}

print_stage_totals() {
  echo "$stages_passed passed, $stages_failed failed"
  [ "$stages_failed" = 0 ]
}

# The scaling tests once per screen setting, each in a prefix of its own:
#   run_scaling_stages "<which Wine>" <function> DPI...
# The function, given a DPI, exports WINEPREFIX and ZYM_DPI (and ZYM_WINE and
# ZYM_WINESERVER for another Wine). One Wine desktop at a time on the X
# display, since the screenshots read what it shows: each stage's server ends
# before the next starts, and the caller's before the first.
run_scaling_stages() {
  local which="$1" use="$2" dpi
  shift 2
  local wine="$ZYM_WINE" server="$ZYM_WINESERVER" prefix="$WINEPREFIX"
  for dpi in "$@"; do
    "$use" "$dpi"
    prepare_wine
    run_stage "scaling tests under $which at $dpi DPI" --test-dir "$BUILD/win64" -R '^Scaling\.'
    timeout 30 "$ZYM_WINESERVER" -k >/dev/null 2>&1 || true
  done
  export ZYM_WINE="$wine" ZYM_WINESERVER="$server" WINEPREFIX="$prefix"
  unset ZYM_DPI
}

# A runner's set-up, in the background so that its downloads and installs
# overlap the builds, in a process group of its own (so that end_setup ends
# all of it), its output in a log: begin_setup <pid variable> <log> CMD...
begin_setup() {
  local var="$1" log="$2"
  shift 2
  setsid "$@" >"$log" 2>&1 </dev/null &
  printf -v "$var" '%s' "$!"
}

# Waits for the set-up begun, and shows its log; when none was begun, runs
# CMD... now. Its status: finish_setup <pid variable> <log> CMD...
finish_setup() {
  local var="$1" log="$2" status=0
  shift 2
  if [ -n "${!var:-}" ]; then
    wait "${!var}" || status=$?
    printf -v "$var" '%s' ""
    cat "$log"
  else
    "$@" || status=$?
  fi
  return "$status"
}

# Ends the set-up begun, when it still runs: end_setup <pid variable>
end_setup() {
  local var="$1"
  [ -n "${!var:-}" ] || return 0
  kill -- "-${!var}" 2>/dev/null || true
  wait "${!var}" 2>/dev/null || true
  printf -v "$var" '%s' ""
}

# The 32-bit runner (script/runner32): made once per machine when missing, then
# a session with this tree visible at its own path, a 32-bit Wine prefix of its
# own, and an X display of its own unless ZYM_RUNNER32_DISPLAY names one (two
# Wine desktops on one screen would cover each other's pixels).
start_runner32() {
  finish_setup runner32_setup_pid "$BUILD/runner32-setup.log" "$ROOT/script/runner32-setup" || return 1
  if [ -z "${ZYM_RUNNER32_DISPLAY:-}" ]; then
    local outer="${DISPLAY:-}"
    start_xvfb || return 1
    export ZYM_RUNNER32_DISPLAY="$DISPLAY"
    if [ -n "$outer" ]; then export DISPLAY="$outer"; else unset DISPLAY; fi
  fi
  export ZYM_RUNNER32_PREFIX="$BUILD/wineprefix32"
  local visible=("$ROOT")
  case "$BUILD/" in "$ROOT"/*) ;; *) visible+=("$BUILD") ;; esac
  ZYM_RUNNER32_PID="$("$ROOT/script/runner32" start "${visible[@]}")" || return 1
  export ZYM_RUNNER32_PID
  # The session's prefix, made as the others are, with the runner's Wine.
  (export ZYM_WINE="$ROOT/script/wine32-run" ZYM_WINESERVER="$ROOT/script/wine32-server" \
          WINEPREFIX="$ZYM_RUNNER32_PREFIX" && unset ZYM_DPI && prepare_wine) ||
    { echo "runner32: the 32-bit Wine prefix could not be made" >&2; return 1; }
}

stop_runner32() {
  end_setup runner32_setup_pid
  [ -n "${ZYM_RUNNER32_PID:-}" ] || return 0
  "$ROOT/script/runner32" stop || true
  unset ZYM_RUNNER32_PID
}

# Makes the runner in the background (when it is missing; else this ends at
# once), so that its emulated installs overlap the builds and the 64-bit
# tests; start_runner32 waits for it.
begin_runner32_setup() {
  # Whether this run finds the runner made (a later run on this machine).
  runner32_was_ready=0
  if (source "$ROOT/script/runner32-common.sh" && runner32_ready); then runner32_was_ready=1; fi
  begin_setup runner32_setup_pid "$BUILD/runner32-setup.log" "$ROOT/script/runner32-setup"
}
