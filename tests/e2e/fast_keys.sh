#!/usr/bin/env bash
# Keys typed at full speed, as a fast typist does, right after a click on a cell and right after
# a pick list drops down: no pause between the click and the first key, none between keys
# (xdotool --delay 0). Every key must land, in order, where the click or the list put the focus.
# The table windows of device types 3 (Modbus TCP master "Set Access"), 8 and 17 (their "BACnet
# Set Access") and the DeviceNet master's offsets (type 10) are filled that way, saved with OK,
# and the saved XML must hold every key.
#
# A list is dropped by a click on the cell (it becomes current) and a click on its drop button
# (the editor opens and its list drops on the release); the keys that walk the list (Home, End,
# Down, Up) and the Return that takes the item follow at once.
#
# Usage: fast_keys.sh <path of the built varnetor_type launcher>
#        (FAST_KEYS_TYPES="8 17" runs only those device types)
set -euo pipefail

launcher="$1"

. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/table_steps.sh"

# A cell clicked and its text typed at full speed, with no wait in between.
fast_cell() { # column row text
  click "$win" "$(cell_x "$1")" "$(cell_y "$2")"
  xdotool type --delay 0 "$3"
}
# A list cell clicked, its list dropped by a click on the drop button, and the keys sent at
# full speed right after, the last one Return. The second click is no double click: it lies
# far from the first.
fast_pick() { # column row key...
  local x y xb
  x=$(cell_x "$1")
  y=$(cell_y "$2")
  xb=$(($(cell_right "$1") - 6))
  shift 2
  xdotool mousemove --window "$win" "$x" "$y" click 1 \
    mousemove --window "$win" "$xb" "$y" click 1 \
    key --delay 0 "$@" Return
}
# The same once the list is seen open: the keys go the moment the list window shows. The
# program may still be busy with the keys sent before (a list of an earlier step still open):
# the count of its windows is taken once that list has closed ($base: the windows shown while
# no list is open, taken when the table window opened).
fast_pick_seen() { # column row key...
  local x y xb
  x=$(cell_x "$1")
  y=$(cell_y "$2")
  xb=$(($(cell_right "$1") - 6))
  app_window_count_is "$base" || fail "a list of an earlier step stayed open: $(shown_names)"
  xdotool mousemove --window "$win" "$x" "$y" click 1 \
    mousemove --window "$win" "$xb" "$y" click 1
  shift 2
  app_window_count_is $((base + 1)) || fail "the list of column $1, row $2 did not drop down: $(shown_names)"
  xdotool key --delay 0 "$@" Return
}

# --- type 3: Set Access, the read page ---------------------------------------------------------
type_3() {
start_type 3 'OstrelCorp - Varnetor GS30115 - BACnet / Modbus TCP m ' 'Fast 3'
open_window "$main" 165 218 'Set Access'
base=$(app_window_count)
grid_left=2; grid_top=94; header_height=22; row_height=22
widths=(40 105 45 60 100 55 45 60 64 60 60 75 64 75 52 58 109)
fast_cell 1 1 "192.168.1.10"
fast_cell 2 1 "502"
fast_cell 3 1 "17"
fast_pick 4 1 Home Down Down
fast_cell 5 1 "100"
fast_cell 6 1 "2"
fast_cell 7 1 "1000"
fast_cell 8 1 "3"
fast_pick_seen 9 1 Home
fast_pick 10 1 End Up
fast_cell 16 1 "Valve cmd"
file="$dir/ModbusTCPM_SetAccess.xml"
click "$win" 71 317
window_gone "$win" 'Set Access' || fail "type 3: 'Set Access' did not close on OK; windows: $(shown_names); log: $(cat "$work/app.log")"
file_holds "$file" 'IP_Address="192.168.1.10" Port="502" Slave_ID="17" Type="Holding Register" Address="100" NPoint="2" PollTime="1000" MaxError="3" Position="0" Bit="6"' \
  "type 3: the row is not as typed"
file_holds "$file" 'Mnemonic="Valve cmd"' "type 3: the mnemonic is not as typed"
end_type
}

# --- types 8 and 17: BACnet Set Access, the read page --------------------------------------------
fill_bacnet() {
  grid_left=2; grid_top=94; header_height=22; row_height=22
  widths=(40 150 100 64 64 64 250)
  fast_pick 1 1 Home
  fast_cell 2 1 "95"
  fast_pick 3 1 Home
  fast_pick_seen 4 1 End Home
  fast_cell 5 1 "4"
  fast_cell 6 1 "Boiler room 1"
  fast_pick_seen 1 2 Home Down Down
  fast_cell 2 2 "95"
  fast_pick 3 2 Home Down Down Down Down
  fast_pick 4 2 Home End
  fast_cell 5 2 "1"
  fast_cell 6 2 "Speed"
}
check_bacnet() { # file
  file_holds "$1" 'Data_Type="Analog Input" Eng_Unit="95" Position="0" Bit="0" Length="4"' "row 1 is not as picked"
  file_holds "$1" 'Mnemonic="Boiler room 1"' "row 1's mnemonic is not as typed"
  file_holds "$1" 'Data_Type="Binary Input" Eng_Unit="95" Position="4" Bit="7" Length="1"' "row 2 is not as picked"
  file_holds "$1" 'Mnemonic="Speed"' "row 2's mnemonic is not as typed"
}
bacnet_type() { # type, caption, button y
  start_type "$1" "$2" "Fast $1"
  open_window "$main" 165 $(($3 + 18)) 'BACnet Set Access'
  base=$(app_window_count)
  fill_bacnet
  click "$win" 71 317
  window_gone "$win" 'BACnet Set Access' || fail "type $1: 'BACnet Set Access' did not close on OK; windows: $(shown_names); log: $(cat "$work/app.log")"
  local f
  f=$(objects_file) || fail "type $1: no object file was written: $(ls "$dir"); log: $(cat "$work/app.log")"
  check_bacnet "$f"
  end_type
}
type_8() { bacnet_type 8 'OstrelCorp - Varnetor GS30119 - BACnet / CANopen ' 332; }
type_17() { bacnet_type 17 'OstrelCorp - Varnetor GS30127 - BACnet / SNMP ' 200; }

# --- type 10: the DeviceNet network and its offsets -------------------------------------------------
type_10() {
start_type 10 'OstrelCorp - Varnetor GS30121 - BACnet / DeviceNet m ' 'Fast 10'
click "$main" 165 218
win=$(find_window 'DeviceNet Network') || fail "the network did not open"
grid_left=1; grid_top=70; header_height=22; row_height=22
widths=(45 85 85 85 255)
fast_cell 1 1 "1"
fast_cell 2 1 "2"
fast_cell 3 1 "2"
fast_cell 4 1 "Drive"
fast_cell 1 2 "5"
fast_cell 2 2 "1"
fast_cell 3 2 "1"
fast_cell 4 2 "Valve"
click "$win" 71 317
window_gone "$win" 'DeviceNet Network' || fail "the network did not close on OK; windows: $(shown_names); log: $(cat "$work/app.log")"
net="$dir/DNETM_Net.xml"
file_holds "$net" '<row ID="1" NB_IN="2" NB_OUT="2" Mnemonic="Drive" />' "slave 1 is not as typed"
file_holds "$net" '<row ID="5" NB_IN="1" NB_OUT="1" Mnemonic="Valve" />' "slave 2 is not as typed"

click "$main" 343 218
win=$(find_window 'Define Offset') || fail "the offsets did not open"
base=$(app_window_count)
grid_left=11; grid_top=300; header_height=22; row_height=22
widths=(60 90 300)
# Slave 1: input bytes on positions 0 and 1 with their descriptions.
fast_pick 1 1 Home Down
fast_cell 2 1 "Speed"
fast_pick_seen 1 2 End Home Down Down
fast_cell 2 2 "Mode"
# Slave 2, its output byte on position 5 and described.
click "$win" 39 $((87 + 22 + 22 + 11))
click "$win" 110 286
fast_pick 1 1 Home Down Down Down Down Down Down
fast_cell 2 1 "Valve cmd"
click "$win" 71 590
window_gone "$win" 'Define Offset' || fail "the offsets did not close on OK; windows: $(shown_names); log: $(cat "$work/app.log")"
offsets="$dir/DNETM_DefOff.xml"
file_holds "$offsets" '<row Offset="0" Mnemonic="Speed" />' "slave 1's first byte is not as typed"
file_holds "$offsets" '<row Offset="1" Mnemonic="Mode" />' "slave 1's second byte is not as typed"
file_holds "$offsets" '<row Offset="5" Mnemonic="Valve cmd" />' "slave 2's output byte is not as typed"
end_type
}

# FAST_KEYS_TYPES picks the device types to run (all by default).
for t in ${FAST_KEYS_TYPES:-3 8 17 10}; do "type_$t"; done

echo "fast keys: OK"
