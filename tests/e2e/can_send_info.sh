#!/usr/bin/env bash
# "Info Send" of the CAN gateway as a person types into it at full speed (xdotool, no delay): the
# type-7 program started through the test launcher in an empty folder, a project made with New,
# its send frames 0x181 (8 bytes) and 0x182 (2 bytes) put into the project folder.
#   - byte 1 and byte 4 of frame 0x181 typed (5, 1234), OK: CAN_Send_Info.xml holds them;
#   - byte 4 typed over with texts that are no position (6000, 7777, 12345, -1, abc): no box
#     opens while they are typed; OK opens one error box, Return closes it, the window stays and
#     a second OK is refused the same way; the file is as it was; a position typed over the text
#     then is saved;
#   - "none" typed over a position: no box, OK saves 65535;
#   - a position typed, then the other frame chosen in the list: it stays with its frame;
#   - Cancel pressed with a text that is no position: the window closes without a box, the file
#     is as it was.
#
# Usage: can_send_info.sh <path of the built varnetor_type launcher>
set -euo pipefail

launcher="$1"
title='OstrelCorp - Varnetor GS30118 - BACnet / CAN '
info_title='Send CAN Frames Info'

. "$(dirname "$0")/lib.sh"
e2e_start "$launcher" 7

main=$(find_window "$title") || fail "no main window titled '$title'; program log: $(cat "$work/app.log")"
new_project_folder "$main" 'CAN Send E2E'

cat >"$dir/CAN_Send_Frames.xml" <<'XML'
<PROFINET_to_Send_CAN>
  <Send_Frames>
    <row Cob_Id="0x181" Type="2.0A (11 bits)" Dimension="8" Send_Type="On Timer" Timer_Send="500" Mnemonic="Valve" />
    <row Cob_Id="0x182" Type="2.0A (11 bits)" Dimension="2" Send_Type="On Timer" Timer_Send="500" Mnemonic="Pump" />
  </Send_Frames>
</PROFINET_to_Send_CAN>
<!--SW_VERSION = 1.201-->
XML
info="$dir/CAN_Send_Info.xml"

# Info Send (Btn_CAN_Send_Info at 258,244, 170 x 36): the list of Cob-IDs at 8,88, byte line k's
# edit at 392,101 + 48 (k - 1), 57 x 19; OK at 16,468 and Cancel at 134,468 (75 x 40 each).
open_info() {
  click "$main" 343 262
  win=$(find_window "$info_title") || fail "the send map did not open; log: $(cat "$work/app.log")"
}
set_byte() { # line value: the edit clicked, its text selected and typed over at full speed
  click "$win" 420 $((110 + 48 * ($1 - 1)))
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 0 -- "$2"
}
ok_closes() { # what
  click "$win" 71 488
  window_gone "$win" "$info_title" || fail "$1: OK did not close the send map"
  window_settled "$main"
}
# OK refused: one error box, closed with Return; the map stays open.
ok_refused() { # what
  local box
  click "$win" 71 488
  box=$(find_window 'Error') || fail "$1: OK opened no error box; the map: $(cat "$info")"
  press_key Return
  window_gone "$box" 'Error' || fail "$1: Return did not close the error box"
  expect_no_window 'Error' "$1: a second error box opened"
  window_shown "$info_title" || fail "$1: the send map closed: $(cat "$info")"
  window_settled "$win"
}
row_is() { # n B1..B8 what
  local got
  got=$(grep '<row ' "$info" | sed -n "$1p")
  [ "$got" = "  <row B1=\"$2\" B2=\"$3\" B3=\"$4\" B4=\"$5\" B5=\"$6\" B6=\"$7\" B7=\"$8\" B8=\"$9\" />" ] ||
    fail "${10}: row $1 of the send map is '$got': $(cat "$info")"
}
none=65535

open_info
set_byte 1 5
set_byte 4 1234
ok_closes "positions typed"
row_is 1 5 $none $none 1234 $none $none $none $none "positions typed"
row_is 2 $none $none $none $none $none $none $none $none "positions typed"

fix=600
for typed in 6000 7777 12345 -1 abc; do
  cp "$info" "$work/before.xml"
  open_info
  set_byte 4 "$typed"
  expect_no_window 'Error' "'$typed' typed: a box opened while typing"
  ok_refused "'$typed' typed"
  ok_refused "'$typed' typed, OK again"
  cmp -s "$info" "$work/before.xml" || fail "'$typed' typed: the refused map was written: $(cat "$info")"
  fix=$((fix + 1))
  set_byte 4 "$fix"
  ok_closes "$fix typed over '$typed'"
  row_is 1 5 $none $none "$fix" $none $none $none $none "$fix typed over '$typed'"
done

open_info
set_byte 4 none
expect_no_window 'Error' "'none' typed: a box opened while typing"
ok_closes "'none' typed"
row_is 1 5 $none $none $none $none $none $none $none "'none' typed"

# Byte 4 of the first frame typed, then the first item of the list clicked (the byte is left)
# and Down: the second frame, its byte 1 typed.
open_info
set_byte 4 42
click "$win" 60 97
xdotool key Down
set_byte 1 7
ok_closes "a frame chosen after typing"
row_is 1 5 $none $none 42 $none $none $none $none "a frame chosen after typing"
row_is 2 7 $none $none $none $none $none $none $none "a frame chosen after typing"

cp "$info" "$work/before.xml"
open_info
set_byte 4 9999
click "$win" 189 488
window_gone "$win" "$info_title" || fail "Cancel did not close the send map"
expect_no_window 'Error' "Cancel opened an error box"
cmp -s "$info" "$work/before.xml" || fail "Cancel wrote the send map: $(cat "$info")"

window_settled "$main"
click "$main" 657 33
e2e_expect_exit
echo "CAN send map: OK"
