# Sourced by the scripts: paths and the Wine/X environment of this tree.
source "$(dirname "${BASH_SOURCE[0]}")/usage.sh"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZYM_BUILD_DIR:-$ROOT/build}"
# script/test and script/bench use build/wineprefix; script/run and script/chat
# their own (ZYM_PREFIX=wineprefix-run), so the tests never touch a user's settings.
export WINEPREFIX="${WINEPREFIX:-$BUILD/${ZYM_PREFIX:-wineprefix}}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The host's Wine is Debian's 64-bit loader alone (no i386 packages on the host), so the tests here
# run the x86-64 build. The i686 release build runs in the 32-bit runner (script/runner32), whose
# i386 programs run on the kernel itself where it runs 32-bit programs (IA32 emulation, as
# Debian's own kernels) and through qemu-i386 where it does not.
export ZYM_WINE="${ZYM_WINE:-/usr/lib/wine/wine64}"
# Its server (the Wine 10 stage sets both to those of its runner).
export ZYM_WINESERVER="${ZYM_WINESERVER:-/usr/lib/wine/wineserver}"
JOBS="$(nproc 2>/dev/null || echo 2)"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1

# What this shell started, for stop_everything: X servers, lanes (below), and
# the prefixes it prepared, as "<wineserver>|<prefix>".
started_pids=()
lanes=()
servers=()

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
      [ ! -e "/tmp/.X11-unix/X$n" ] || { export DISPLAY=":$n" && return; }
      sleep 0.05
    done
  done
  echo "cannot start Xvfb" >&2
  return 1
}

# script/run and script/run32: the person's display when it is usable, else an Xvfb.
start_display() { display_usable || start_xvfb; }

# script/test and script/bench: always an Xvfb of their own (the tests move the pointer, click and
# read the screen: on a person's desktop they would fight them, and XWayland ignores pointer
# warps); ZYM_USE_DISPLAY=1 runs them on DISPLAY instead, to watch them.
start_test_display() {
  if [ "${ZYM_USE_DISPLAY:-0}" = 1 ]; then
    display_usable && return
    echo "ZYM_USE_DISPLAY=1, but DISPLAY (${DISPLAY:-not set}) is not usable" >&2
    return 1
  fi
  start_xvfb
}

# Makes the private Wine prefix once (reused afterwards); bump the stamp's number when the set-up
# changes, so that older prefixes are made again. A prefix depends on its Wine and DPI alone: the
# first one made on this machine is kept under the user's cache folder, and a clone's tree starts
# from a copy of it (a few seconds, where wineboot takes a minute, several in the 32-bit runner).
make_prefix() {
  [ ! -f "$WINEPREFIX/.zym-ready-2" ] || return 0
  local kept
  kept="${XDG_CACHE_HOME:-$HOME/.cache}/zimbrel-prefixes/$("$ZYM_WINE" --version | tr -c 'A-Za-z0-9.~' _)"
  kept+="-${ZYM_WINE##*/}-dpi${ZYM_DPI:-96}${ZYM_NO_WINE_FONTS:+-nofonts}-2"
  rm -rf "$WINEPREFIX"
  if [ -f "$kept/.zym-ready-2" ] && cp -a "$kept" "$WINEPREFIX"; then return; fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$ZYM_WINE" wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 || true
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || {
    echo "wineboot made no prefix in $WINEPREFIX (see $WINEPREFIX.wineboot.log)" >&2 && return 1; }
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
  # Wine's own Windows fonts (MS Sans Serif, Tahoma) where its programs find them (unless
  # ZYM_NO_WINE_FONTS is set: a prefix as Wine makes it without them, with the host's fonts).
  [ -n "${ZYM_NO_WINE_FONTS:-}" ] || [ ! -d /usr/share/wine/fonts ] || cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  "$ZYM_WINESERVER" -w
  touch "$WINEPREFIX/.zym-ready-2"
  # Kept whole or not at all (another run may be keeping the same one).
  mkdir -p "${kept%/*}" && rm -rf "$kept.$$" && cp -a "$WINEPREFIX" "$kept.$$" && mv -T "$kept.$$" "$kept" 2>/dev/null ||
    rm -rf "$kept.$$"
}

# How long a wineserver the scripts start stays after its last program has ended: long enough to
# carry the tests from one program to the next; a killed script leaves no server for ever.
WINESERVER_LINGER=60

# The prefix, and a wineserver kept running for the programs that follow.
prepare_wine() {
  make_prefix
  servers+=("$ZYM_WINESERVER|$WINEPREFIX")
  # (It fails when a server for this prefix already runs, which serves as well.)
  "$ZYM_WINESERVER" -p"$WINESERVER_LINGER" || true
  # Start Wine's services and desktop now, with their output in a log: if the
  # first test program started them, they would hold its output open and the
  # test runner would wait for them.
  "$ZYM_WINE" rundll32.exe user32.dll,GetDesktopWindow >>"$BUILD/wine-services.log" 2>&1 || true
}

# Ends the lanes (each a process group), then the servers of the prefixes
# prepared, the 32-bit runner's session and the X servers.
stop_everything() {
  local p s
  for p in "${lanes[@]}"; do kill -TERM -- "-${p%%|*}" 2>/dev/null || true; done
  for s in "${servers[@]}"; do WINEPREFIX="${s#*|}" timeout 30 "${s%%|*}" -k >/dev/null 2>&1 || true; done
  [ -z "${ZYM_RUNNER32_PID:-}" ] || "$ROOT/script/runner32" stop || true
  for p in "${started_pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}

# Configures a tree under build/ for the host, or for Windows on x86_64 or
# i686, with every warning an error (a plain CMake build only reports them):
#   configure_tree <folder> host|x86_64|i686 [CMake options...]
configure_tree() {
  local tree="$BUILD/$1" target="$2" options=(-DCMAKE_BUILD_TYPE=Release -DZYM_WERROR=ON)
  # Compiled objects are kept by their sources' content, for every clone on this machine.
  ! command -v ccache >/dev/null || options+=(-DCMAKE_{C,CXX}_COMPILER_LAUNCHER=ccache)
  shift 2
  [ "$target" = host ] || options+=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$target.cmake")
  cmake -S "$ROOT" -B "$tree" "${options[@]}" "$@" >/dev/null
}
configure_win64() { configure_tree win64 x86_64; }

# The test trees: build_tree host|win64|win32; script/test's lanes wait for
# the stamp it leaves (wait_for_tree).
build_tree() {
  case "$1" in
    host) configure_tree host host ;;
    win64) configure_win64 ;;
    win32) configure_tree win32 i686 -DZYM_TESTS=ON ;;
  esac
  cmake --build "$BUILD/$1" -j "$JOBS"
  touch "$BUILD/$1.built"
}
wait_for_tree() { until [ -f "$BUILD/$1.built" ]; do sleep 1; done; }

# Only what script/run and script/chat start: the program and the chat stand-in.
build_program_and_standin() {
  configure_win64
  cmake --build "$BUILD/win64" -j "$JOBS" --target ZimbrelYM8 chat_standin
}

# "/unix/path" as Wine's programs see it.
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }

# Stages: each one CTest run under its header, its counts and time kept in build/stages ("<passed>
# <failed> <seconds> <header>" a line) for print_stage_totals. A stage that fails without a
# failing test (it could not run them) counts as one failure.
begin_stages() { : >"$BUILD/stages"; : >"$BUILD/once-more"; rm -f "$BUILD"/*.built; stages_started=$SECONDS; }
record_stage() { echo "$2 $3 $((SECONDS - $4)) $1" >>"$BUILD/stages"; }
stage_failed() { echo "== $1"; echo "FAILED: $2" >&2; record_stage "$1" 0 1 "$SECONDS"; }  # "<header>" "<why>"
run_stage() {  # "<header>" <ctest arguments>
  local header="$1" started=$SECONDS ok=1 head="" n tests failures skipped disabled
  shift
  echo "== $header"
  local junit="$BUILD/ctest-${header//[^A-Za-z0-9]/-}.xml"
  rm -f "$junit"
  ctest --output-on-failure --output-junit "$junit" "$@" || ok=0
  [ ! -f "$junit" ] || head="$(tr '\n\t' '  ' <"$junit" | grep -o '<testsuite [^>]*>' | head -n 1 || true)"
  for n in tests failures skipped disabled; do
    printf -v "$n" '%s' "$(sed -n "s/.* $n=\"\([0-9]*\)\".*/\1/p" <<<"$head")"
  done
  : "${tests:=0}" "${failures:=0}" "${skipped:=0}" "${disabled:=0}"
  if [ "$ok" = 0 ] && [ "$failures" = 0 ]; then failures=1; fi
  record_stage "$header" $((tests - failures - skipped - disabled)) "$failures" "$started"
  # Starts made once more, by script/wine-run or by the tests' Program, each said in its test's output.
  n="$( (grep -o 'once more' "$junit" 2>/dev/null || true) | wc -l)"
  [ "$n" = 0 ] || echo "$n $header" >>"$BUILD/once-more"
}

# Each stage's time and counts, then "N passed, M failed" over all; fails when any stage failed.
print_stage_totals() {
  local passed=0 failed=0 p f s header n
  echo "== times"
  while read -r p f s header; do
    printf '%-56s %3d:%02d  %3d passed, %d failed\n' "$header" $((s / 60)) $((s % 60)) "$p" "$f"
    passed=$((passed + p)) failed=$((failed + f))
  done <"$BUILD/stages"
  s=$((SECONDS - stages_started))
  printf '%-56s %3d:%02d\n' "all, with the set-up and builds" $((s / 60)) $((s % 60))
  echo "$passed passed, $failed failed"
  while read -r n header; do
    echo "$header: $n start(s) made once more (\"once more\" in the output)"
  done <"$BUILD/once-more"
  [ "$failed" = 0 ]
}

# Lanes: work beside the rest, in the background, each in a process group of its own (which
# stop_everything ends whole) that stops what it started when it ends; its log is shown whole by
# wait_lanes, in the order the lanes began. A lane that ends early fails: lane <name> CMD...
lane() {
  local log="$BUILD/lane-$1.log"
  shift
  set -m
  (lanes=() started_pids=() servers=() && trap stop_everything EXIT && "$@") >"$log" 2>&1 </dev/null &
  set +m
  lanes+=("$!|$log")
  # One desk (watching the tests on one display): one lane at a time.
  [ "$DESKS" != 1 ] || wait_lanes
}
wait_lanes() {
  local l
  for l in "${lanes[@]}"; do
    wait "${l%%|*}" || stage_failed "$(basename "${l#*|}" .log)" "it ended early (its log is above)" 2>&1
    cat "${l#*|}"
  done
  lanes=()
}

# Desks, for stages that run tests two at a time: each an X display and a Wine prefix (a server, a
# desktop, a keyboard, a registry) of its own. CTest hands each test a free desk (RESOURCE_GROUPS
# in tests/CMakeLists.txt), and the emulator (script/wine-run, script/wine32-run) runs it there,
# as ZYM_DESK_d<n>="<display> <prefix>" says. ZYM_USE_DISPLAY=1 leaves one desk, that display.
DESKS="${ZYM_DESKS:-2}"
[ "${ZYM_USE_DISPLAY:-0}" != 1 ] || DESKS=1
# Prepares the desks, desk n with the prefix <prefix>-<n> (desk 1 without the
# number), for the Wine in ZYM_WINE, and CTest's file of them: prepare_desks <prefix>
prepare_desks() {
  local n prefix ids=()
  for n in $(seq 1 "$DESKS"); do
    prefix="$1"
    [ "$n" = 1 ] || prefix="$1-$n"
    start_test_display
    export WINEPREFIX="$prefix" "ZYM_DESK_d$n=$DISPLAY $prefix"
    prepare_wine
    ids+=("{\"id\": \"d$n\", \"slots\": 1}")
  done
  desks_spec="$1.desks.json"
  (IFS=,; echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"desks\": [${ids[*]}]}]}") >"$desks_spec"
}
# A stage over the desks: run_on_desks "<header>" <ctest arguments>
run_on_desks() { run_stage "$1" -j "$DESKS" --resource-spec-file "$desks_spec" "${@:2}"; }

# The scaling tests once per screen setting, each in a prefix of its own, on an X display of this
# lane's own: run_scaling_stages "<which Wine>" <function> DPI... The function, given a DPI,
# exports WINEPREFIX and ZYM_DPI (and ZYM_WINE and ZYM_WINESERVER for another Wine). The prefixes
# are made first, while the tree may still build. One Wine desktop at a time on the display (the
# screenshots read it): each stage's server ends before the next starts. ZYM_SCALING_TESTS names
# the tests (CTest's -R), by default every Scaling case (and at 144 a few others).
run_scaling_stages() {
  local which="$1" use="$2" dpi
  shift 2
  for dpi in "$@"; do "$use" "$dpi" && make_prefix; done
  wait_for_tree win64
  start_test_display
  for dpi in "$@"; do
    "$use" "$dpi"
    prepare_wine
    # At 144 also the palette's keyboard use, the screen readers' places and the forms made in-process.
    local tests='^Scaling\.'
    [ "$dpi" != 144 ] || tests='^(Scaling|PaletteKeyboard|PaintedTexts|HighContrastForms|ScaledPictures)\.'
    run_stage "scaling tests under $which at $dpi DPI" --test-dir "$BUILD/win64" -R "${ZYM_SCALING_TESTS:-$tests}"
    timeout 30 "$ZYM_WINESERVER" -k >/dev/null 2>&1 || true
  done
}

# The stages under Wine 10 (script/wine10-common.sh), which scales the windows of programs that are
# not DPI-aware as Windows does (Wine 8 takes every window as aware), with a stand-in that is not.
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

# The 32-bit runner (script/runner32): made once per machine when missing, then a session with
# this tree at its own path, whose programs run with its Wine (script/wine32-run, -server).
start_runner32() {
  "$ROOT/script/runner32-setup" || return 1
  local visible=("$ROOT")
  case "$BUILD/" in "$ROOT"/*) ;; *) visible+=("$BUILD") ;; esac
  ZYM_RUNNER32_PID="$("$ROOT/script/runner32" start "${visible[@]}")" || return 1
  export ZYM_RUNNER32_PID ZYM_WINE="$ROOT/script/wine32-run" ZYM_WINESERVER="$ROOT/script/wine32-server"
  unset ZYM_DPI
}
