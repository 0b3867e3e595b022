#!/usr/bin/env bash
# List items whose names hold blanks, typed whole at full speed (xdotool, no delay) into the list
# cells of the table windows, and values typed one after the other with Return when the option
# "Jump into next field in the tables by pressing the Enter Key" is on. Every saved value must be
# the one typed, in the cell it was typed in.
#
#   type 0   "Set Access": "Input Register" into Type and "x 1000" into Operation, row 1 with
#            the list closed (the cell clicked, the name typed, Return), row 2 with the list
#            dropped (the cell clicked, its drop button clicked, the name typed once the list
#            shows, Return); "BACnet Set Access": "Analog Value" closed, "Binary Value" dropped
#            into Data Type; then the option ticked in the software options, and "10.2.0.1",
#            "255.255.0.0", "47808", "Site B" typed with Return into a row of the BDT, and on
#            into the next row (the Return at the row's end passes over its Enable box)
#   type 11  "BACnet Set Access": "Binary Value" closed, "Analog Value" dropped
#   type 16  "KNX Set Access": "Float16 to Int * 100" into Format, closed and dropped
#   type 17  the option ticked, then "16", "pump1", "10.0.0.9" and "Float * 100" typed with
#            Return into NumBits, Description, IP Address and Conversion of the trap table
#
# Usage: typed_items.sh <path of the built varnetor_type launcher>
#        (TYPED_ITEMS_TYPES="0 17" runs only those device types)
set -euo pipefail

launcher="$1"

. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/table_steps.sh"

# A list cell clicked and an item's name typed at once, then Return: the list stays closed.
closed_item() { # column row name
  xdotool mousemove --window "$win" "$(cell_x "$1")" "$(cell_y "$2")" click 1 \
    type --delay 0 "$3"
  xdotool key --delay 0 Return
}
# A list cell clicked, its list dropped by its button; once the list shows, the item's name
# typed at full speed, then Return. ($base: the program's windows while no list is open.)
dropped_item() { # column row name
  local y xb
  y=$(cell_y "$2")
  xb=$(($(cell_right "$1") - 6))
  app_window_count_is "$base" || fail "a list of an earlier step stayed open: $(shown_names)"
  xdotool mousemove --window "$win" "$(cell_x "$1")" "$y" click 1 mousemove --window "$win" "$xb" "$y" click 1
  app_window_count_is $((base + 1)) || fail "the list of column $1, row $2 did not drop down: $(shown_names)"
  xdotool type --delay 0 "$3"
  xdotool key --delay 0 Return
  app_window_count_is "$base" || fail "the list of column $1, row $2 did not close on Return: $(shown_names)"
}
# Values typed into the current cell and the ones after it, each ended with Return, at full
# speed; the first cell is clicked.
typed_with_return() { # column row value...
  click "$win" "$(cell_x "$1")" "$(cell_y "$2")"
  shift 2
  local v
  for v in "$@"; do
    xdotool type --delay 0 "$v"
    xdotool key --delay 0 Return
  done
}
# OK of the table window $win; waits for it to close.
table_ok() { # title
  click "$win" 71 317
  window_gone "$win" "$1" || fail "'$1' did not close on OK; windows: $(shown_names); log: $(cat "$work/app.log")"
}
# The count of the file's lines that hold the text is `n` (the file written whole by OK).
count_is() { # file, fixed text, n, what
  file_holds "$1" "$2" "$4"
  [ "$(grep -cF -- "$2" "$1")" = "$3" ] || fail "$4: $(cat "$1")"
}
# Options (at 574,8): on the "Software Settings" page (the third tab, at about 300,72) the box
# "Jump into next field in the tables by pressing the Enter Key" (16,16 on the page at 8,84) is
# ticked; OK (264,340).
jump_option_on() {
  click "$main" 599 33
  local opts
  opts=$(find_window 'Software Options') || fail "the options window did not open"
  click "$opts" 300 72
  click "$opts" 31 108
  click "$opts" 304 354
  window_gone "$opts" 'Software Options' || fail "OK did not close the options window"
  window_settled "$main"
}

# The BACnet objects of a read page: row 1's type typed with the list closed, row 2's with it
# dropped; unit 95, positions 0 and 4 (row 2 one byte on when it is 4 long), bits, lengths.
objects() { # first type, its length, second type, its length, file pattern for the check
  grid_left=2; grid_top=94; header_height=22; row_height=22
  widths=(40 150 100 64 64 64 250)
  closed_item 1 1 "$1"
  type_cell 2 1 "95"
  pick_cell 3 1 1
  pick_cell 4 1 1
  type_cell 5 1 "$2"
  type_cell 6 1 "Room"
  dropped_item 1 2 "$3"
  type_cell 2 2 "95"
  pick_cell 3 2 5
  pick_cell 4 2 8
  type_cell 5 2 "$4"
  type_cell 6 2 "Fan"
  table_ok 'BACnet Set Access'
  local f
  f=$(objects_file) || fail "no object file was written: $(ls "$dir"); log: $(cat "$work/app.log")"
  file_holds "$f" "Data_Type=\"$1\" Eng_Unit=\"95\" Position=\"0\" Bit=\"0\" Length=\"$2\"" "row 1's type typed with the list closed"
  file_holds "$f" "Data_Type=\"$3\" Eng_Unit=\"95\" Position=\"4\" Bit=\"7\" Length=\"$4\"" "row 2's type typed into the dropped list"
}

# --- type 0: Set Access, BACnet Set Access, the BDT with the Enter option --------------------------
type_0() {
  start_type 0 'OstrelCorp - Varnetor GS30113 - BACnet / Modbus m ' 'Typed 0'
  open_window "$main" 165 218 'Set Access'
  base=$(app_window_count)
  grid_left=2; grid_top=94; header_height=22; row_height=22
  widths=(40 64 115 64 64 64 64 61 64 75 64 75 52 58 209)
  type_cell 1 1 "1"
  closed_item 2 1 "Input Register"
  type_cell 3 1 "100"
  type_cell 4 1 "2"
  type_cell 5 1 "1000"
  type_cell 6 1 "3"
  pick_cell 7 1 1
  closed_item 11 1 "x 1000"
  type_cell 14 1 "Meter"
  type_cell 1 2 "2"
  dropped_item 2 2 "Input Register"
  type_cell 3 2 "7"
  type_cell 4 2 "1"
  type_cell 5 2 "500"
  type_cell 6 2 "0"
  pick_cell 7 2 5
  dropped_item 11 2 "x 1000"
  type_cell 14 2 "Flow"
  table_ok 'Set Access'
  local file="$dir/ModbusM_SetAccess.xml"
  file_holds "$file" 'Slave_ID="1" Type="Input Register" Address="100" NPoint="2" PollTime="1000" MaxError="3" Position="0"' \
    "type 0: row 1's type typed with the list closed"
  file_holds "$file" 'Slave_ID="2" Type="Input Register" Address="7" NPoint="1" PollTime="500" MaxError="0" Position="4"' \
    "type 0: row 2's type typed into the dropped list"
  count_is "$file" 'Operation="x 1000"' 2 "type 0: the operations typed (closed, dropped)"

  open_window "$main" 343 218 'BACnet Set Access'
  base=$(app_window_count)
  objects "Analog Value" 4 "Binary Value" 1

  jump_option_on
  open_window "$main" 165 262 'Broadcast Distribution Table Access'
  grid_left=2; grid_top=71; header_height=22; row_height=22
  widths=(40 50 130 130 100 350)
  typed_with_return 2 1 "10.2.0.1" "255.255.0.0" "47808" "Site B" "10.3.0.1" "255.255.255.0" "47809" "Site C"
  table_ok 'Broadcast Distribution Table Access'
  file_holds "$dir/BACnet_BDT.xml" 'IP_Address="10.2.0.1" SubNet_Mask="255.255.0.0" Port="47808" Mnemonic="Site B"' \
    "type 0: the BDT row typed with Return"
  file_holds "$dir/BACnet_BDT.xml" 'Enable="Y" IP_Address="10.3.0.1" SubNet_Mask="255.255.255.0" Port="47809" Mnemonic="Site C"' \
    "type 0: the BDT's next row typed on after the Return at the row's end"
  end_type
}

# --- type 11: BACnet Set Access ------------------------------------------------------------------
type_11() {
  start_type 11 'OstrelCorp - Varnetor GS30122 - BACnet / DeviceNet s ' 'Typed 11'
  open_window "$main" 165 218 'BACnet Set Access'
  base=$(app_window_count)
  objects "Binary Value" 1 "Analog Value" 4
  end_type
}

# --- type 16: KNX Set Access ----------------------------------------------------------------------
type_16() {
  start_type 16 'OstrelCorp - Varnetor GS30132 - BACnet / KNX ' 'Typed 16'
  open_window "$main" 165 218 'KNX Set Access'
  base=$(app_window_count)
  grid_left=2; grid_top=71; header_height=22; row_height=22
  widths=(40 50 70 80 60 75 110 68 50 52 71 62 67 55 55 55 96)
  local r format
  for r in 1 2; do
    type_cell 2 "$r" "1.1.2$r"
    type_cell 3 "$r" "1/2/$r"
    pick_cell 4 "$r" 2
    pick_cell 5 "$r" 4
    if [ "$r" = 1 ]; then closed_item 6 1 "Float16 to Int * 100"; else dropped_item 6 2 "Float16 to Int * 100"; fi
    tick_cell 10 "$r"
    pick_cell 13 "$r" $((r * 2 - 1))
    pick_cell 14 "$r" 1
    type_cell 15 "$r" "2"
    type_cell 16 "$r" "Room $r"
  done
  table_ok 'KNX Set Access'
  format='Format="Float16 to Int * 100"'
  count_is "$dir/KNX_SetAccess.xml" "$format" 2 "type 16: the formats typed (closed, dropped)"
  end_type
}

# --- type 17: the trap table with the Enter option -------------------------------------------------
type_17() {
  start_type 17 'OstrelCorp - Varnetor GS30127 - BACnet / SNMP ' 'Typed 17'
  jump_option_on
  open_window "$main" 165 262 'Set SNMP Access'
  base=$(app_window_count)
  grid_left=2; grid_top=94; header_height=22; row_height=22
  widths=(40 50 130 60 75 50 60 65 60 60 95 130 120 100 130)
  type_cell 2 1 "public"
  pick_cell 3 1 1
  pick_cell 8 1 1
  pick_cell 9 1 1
  typed_with_return 10 1 "16" "pump1" "10.0.0.9" "Float * 100"
  table_ok 'Set SNMP Access'
  file_holds "$dir/SNMP_Trap.xml" 'NumBits="16" Description="pump1" IP_Address="10.0.0.9" Conversion="Float * 100"' \
    "type 17: the trap row typed with Return"
  end_type
}

for t in ${TYPED_ITEMS_TYPES:-0 11 16 17}; do "type_$t"; done

echo "typed items: OK"
