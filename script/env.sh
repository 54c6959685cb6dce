# Sourced by the scripts: paths and the Wine/X environment of this tree.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ZYM_BUILD_DIR:-$ROOT/build}"
export WINEPREFIX="${WINEPREFIX:-$BUILD/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The 64-bit loader: this machine's kernel runs no 32-bit Linux programs, so
# the tests use the x86-64 build; the i686 release build is compiled alongside.
export ZYM_WINE="${ZYM_WINE:-/usr/lib/wine/wine64}"
JOBS="$(nproc 2>/dev/null || echo 2)"

started_pids=()

# Starts Xvfb on a free display unless a display is already usable.
start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  local n
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$BUILD/xvfb.log" 2>&1 &
    started_pids+=($!)
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && return
      sleep 0.05
    done
  done
  echo "cannot start Xvfb" >&2
  return 1
}

# Makes the private Wine prefix once (reused afterwards) and keeps a
# wineserver running for the programs that follow.
prepare_wine() {
  if [ ! -f "$WINEPREFIX/.zym-ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$ZYM_WINE" wineboot -i >"$BUILD/wineboot.log" 2>&1 || true
    # A screen of another pixels-per-inch setting, for the scaling tests.
    if [ -n "${ZYM_DPI:-}" ]; then
      "$ZYM_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ZYM_DPI" /f >/dev/null 2>&1
      "$ZYM_WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$ZYM_DPI" /f >/dev/null 2>&1
    fi
    # One virtual desktop: windows behave as under a window manager.
    "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.zym-ready"
  fi
  # The virtual desktop's taskbar, with the notification area where the
  # program's icon shows.
  "$ZYM_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v EnableShell /t REG_DWORD /d 1 /f >/dev/null 2>&1
  # Wine's own Windows fonts (MS Sans Serif, Tahoma) where its programs find them.
  if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  /usr/lib/wine/wineserver -p
  # Start Wine's services and desktop now, with their output in a log: if the
  # first test program started them, they would hold its output open and the
  # test runner would wait for them.
  "$ZYM_WINE" rundll32.exe user32.dll,GetDesktopWindow >>"$BUILD/wine-services.log" 2>&1 || true
}

stop_everything() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  local p
  for p in "${started_pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}

# Every warning is an error here (a plain CMake build only reports them).
configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD/host" -DCMAKE_BUILD_TYPE=Release -DZYM_WERROR=ON >/dev/null
  cmake --build "$BUILD/host" -j "$JOBS"
  cmake -S "$ROOT" -B "$BUILD/win64" -DCMAKE_BUILD_TYPE=Release -DZYM_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" >/dev/null
  cmake --build "$BUILD/win64" -j "$JOBS"
  cmake -S "$ROOT" -B "$BUILD/win32" -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=OFF -DZYM_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$BUILD/win32" -j "$JOBS"
}
