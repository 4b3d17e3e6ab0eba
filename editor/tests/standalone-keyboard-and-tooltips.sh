#!/usr/bin/env bash
# Drives the standalone app on the current X display with the mouse and the keyboard, as a user
# does (xdotool), and checks what the user sees and gets:
#   - hovering ADV shows its tooltip in the theme's panel, outline and text colours (c2, c3, c5),
#     first in "Classic", then again after "Techno" was chosen in the genre pill;
#   - "Save current as..." from the preset menu, then typing a name and Return, with no click in
#     the name field, saves a preset file of exactly that name.
# Exits 77 (skipped) without a display or without xdotool. CTest runs it on an X server of its own.
#
#   standalone-keyboard-and-tooltips.sh <standalone executable>
set -euo pipefail

app="$1"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi

if ! command -v xdotool >/dev/null 2>&1; then
    echo "xdotool is not installed: skipped"
    exit 77
fi

wait_limit=30

source "$(dirname "$0")/standalone-app.sh"
start_app "$app"
window="$(wait_for_app_window "$wait_limit")"
sleep 1

# The editor is 600 x 360 and fills the bottom of the window inside an even border.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(( (WIDTH - 600) / 2 ))
editor_x=$((X + border))
editor_y=$((Y + HEIGHT - 360 - border))

# Mouse actions at a point of the editor, in its 600 x 360 design units.
move_to() { xdotool mousemove "$((editor_x + $1))" "$((editor_y + $2))"; }
click_at() { move_to "$1" "$2"; xdotool click 1; }

# ADV's tooltip lies to the left of and below the pointer, in the band below the genre pill and
# ADV, away from the animated energy display.
band="400x40+$((editor_x + 200))+$((editor_y + 30))"
# Screenshots go into the app's scratch home, which goes with it.
before="$home/before.png"
after="$home/after.png"
changed="$home/changed.png"

# The pixels of $changed (the new pixels of $after, the rest magenta) within $2 of colour $1.
count_new_pixels()
{
    convert "$changed" -fuzz "$2" -fill '#FF0000' -opaque "$1" -fill black +opaque '#FF0000' \
        -format '%[fx:round(mean.r*w*h)]' info:
}

# Hovers ADV and waits until its tooltip shows in the colours c2 (panel), c3 (outline) and c5
# (text) of the theme named $1.
expect_themed_tooltip()
{
    local theme="$1" c2="$2" c3="$3" c5="$4" deadline panel=0 outline=0 text=0
    move_to 100 20
    sleep 1
    import -window root -crop "$band" +repage "$before"
    move_to 540 27
    deadline=$((SECONDS + wait_limit))
    while :; do
        sleep 0.3
        import -window root -crop "$band" +repage "$after"
        convert "$after" "$before" -compose ChangeMask -composite \
            -compose over -background '#FF00FF' -flatten "$changed"
        panel="$(count_new_pixels "$c2" 1%)"
        outline="$(count_new_pixels "$c3" 1%)"
        text="$(count_new_pixels "$c5" 3%)"
        [ "$panel" -ge 1500 ] && [ "$outline" -ge 300 ] && [ "$text" -ge 20 ] && break
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "ADV's tooltip in $theme: $panel pixels of c2 $c2, $outline of c3 $c3, $text of c5 $c5 (want 1500, 300, 20)"
    done
    echo "ADV's tooltip in $theme: $panel pixels of c2, $outline of c3, $text of c5"
}

expect_themed_tooltip Classic '#2D2350' '#3D3168' '#F4EEFE'

# The genre pill's menu lists the seven genres; the third is Techno.
click_at 420 27
wait_for_window_titled menu "$wait_limit" >/dev/null
sleep 0.5
xdotool key Down Down Down Return
wait_until_no_window_titled menu "$wait_limit"

expect_themed_tooltip Techno '#26262B' '#3A3A42' '#F0F0F0'

# The preset menu: "Save current as..." is the second entry from the bottom.
click_at 300 287
wait_for_window_titled menu "$wait_limit" >/dev/null
sleep 0.5
xdotool key Up Up Return
wait_for_window_titled "Save preset" "$wait_limit" >/dev/null
sleep 0.5
xdotool type --delay 20 "Night Drive"
xdotool key Return
wait_until_no_window_titled "Save preset" "$wait_limit"

presets="$home/.config/Dravok/Quorvel/Presets"
saved="$(cd "$presets" 2>/dev/null && ls -- *.quorvel 2>/dev/null || true)"
[ "$saved" = "Night Drive.quorvel" ] \
    || fail "typing \"Night Drive\" and Return in the save dialog saved: ${saved:-nothing}"
echo "the save dialog took the typed name: $presets/$saved"
