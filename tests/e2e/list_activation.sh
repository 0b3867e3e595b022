#!/usr/bin/env bash
# Runs the tests of a list closed by another program's window on a virtual X display of their own
# under a window manager, started the way the end-to-end runs start the program; passes when they
# all pass.
#
# Usage: list_activation.sh <path of the built e2e_list_activation_test program>
set -euo pipefail

program="$1"

. "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
command -v xmessage >/dev/null || fail "xmessage is not installed (x11-utils; scripts/setup installs it)"
e2e_start "$program"

# The tests end the program; a sanitized build on a busy machine may take a while (up to 200 s).
for _ in $(seq 2000); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the tests did not end: $(tail -n 30 "$work/app.log")"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the tests failed (status $status): $(cat "$work/app.log")"
grep -q '\[  PASSED  \]' "$work/app.log" || fail "no test ran: $(cat "$work/app.log")"
echo "list activation: OK"
