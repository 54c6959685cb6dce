#!/usr/bin/env bash
# How the 32-bit runner runs i386 programs on a machine: the choice from
# (the kernel runs an i386 program itself, the kernel's release), as a table.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../script/runner32-common.sh"

failed=0
check() {
  local native="$1" release="$2" expected="$3" got
  got="$(runner32_choose_path "$native" "$release")"
  got="${got%%:*}"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: native=$native kernel=$release: got $got, expected $expected"
    failed=$((failed + 1))
  fi
}

# native runs  kernel release            path
check yes      6.1.0-18-amd64            native  # Debian 12's kernel: IA32 emulation
check yes      5.10.0-28-amd64           native  # old, but native needs no binfmt
check yes      6.18.44-fc-v1782          native  # native beats qemu where both would work
check no       6.1.0-18-amd64            none    # no IA32 emulation, no private binfmt_misc
check no       6.6.30                    none    # the last release without it
check no       5.19.0                    none
check no       6.7.0                     qemu    # the first release with it
check no       6.7                       qemu
check no       6.10.0-rc1                qemu    # 10 > 7 as numbers, not as text
check no       6.18.44-fc-v1782          qemu    # these machines
check no       7.0.1                     qemu
check no       10.2.0                    qemu
check no       garbage                   none    # an unreadable release is no licence for qemu

# The reason comes with the refusal, naming the kernel.
reason="$(runner32_choose_path no 6.1.0-18-amd64)"
case "$reason" in
  "none: "*"6.1.0-18-amd64"*"6.7"*) ;;
  *) echo "FAIL: the refusal gives no reason: $reason"; failed=$((failed + 1)) ;;
esac

# The probe is a real i386 program that exits with 42: run it where this
# machine can (natively, or by the runner's qemu-i386 when it is made).
probe="$(mktemp)"
printf '%b' "$RUNNER32_PROBE" >"$probe"
chmod 755 "$probe"
status=0
if [ "$(runner32_native_works)" = yes ]; then
  "$probe" || status=$?
  echo "probe: runs natively here"
elif [ -x "$RUNNER32_QEMU" ]; then
  "$RUNNER32_QEMU" "$probe" || status=$?
  echo "probe: run by $RUNNER32_QEMU (this kernel runs no i386 program itself)"
else
  status=42
  echo "probe: not run (no i386 support here and no runner made)"
fi
rm -f "$probe"
if [ "$status" != 42 ]; then
  echo "FAIL: the probe program exited with $status, not 42"
  failed=$((failed + 1))
fi

[ "$failed" = 0 ] && echo "runner32 path choice: all cases as expected"
exit $((failed > 0))
