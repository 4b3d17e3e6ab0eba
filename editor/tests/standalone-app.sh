# Shared by the scripts that drive the standalone app on the current X display (source it).
#
#   start_app <standalone executable>   starts the app with a scratch HOME ($home), sets $pid and
#                                       stops the app and removes the home on exit
#   wait_for_app_window <seconds>       prints the id of the app's own viewable window "Quorvel"
#   wait_for_window_titled <title> <seconds>, wait_until_no_window_titled <title> <seconds>
#   fail <message>                      prints the message and the app's output, exits 1
#
# Windows are taken by their _NET_WM_PID, never by title alone: a window of another client that
# merely shares a title is never used.

home=""
pid=""

# To stderr, so that it shows also from inside "$(...)", whose exit status then ends the script
# under set -e.
fail()
{
    {
        echo "$(basename "$0"): $*"
        if [ -n "$home" ] && [ -f "$home/app.log" ]; then
            echo "--- the app's output:"
            cat "$home/app.log"
        fi
    } >&2
    exit 1
}

stop_app()
{
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ -n "$home" ]; then
        rm -rf "$home"
    fi
}

# A scratch home: the app keeps its settings and preset folders there, not in the real one.
start_app()
{
    home="$(mktemp -d)"
    trap stop_app EXIT
    HOME="$home" "$1" >"$home/app.log" 2>&1 &
    pid=$!
}

# Prints the ids of the app's viewable windows titled exactly $1, if there are any yet. A window
# may vanish while the tree is read; that is only "not yet".
app_windows_titled()
{
    local tree id
    tree="$(xwininfo -root -tree 2>/dev/null)" || return 0
    # Tree lines read: 0x<id> "<title>": ("<instance>" "<class>") <geometry>
    for id in $(awk -v title="\"$1\":" '{ sub(/^ +/, "") }
                $1 ~ /^0x[0-9a-f]+$/ && substr($0, length($1) + 2, length(title)) == title { print $1 }' <<<"$tree"); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $pid" || continue
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || continue
        echo "$id"
    done
}

# Waits until the app shows a window titled $1 and prints its id; fails after $2 seconds.
wait_for_window_titled()
{
    local title="$1" limit="$2" window="" deadline
    deadline=$((SECONDS + limit))
    while [ -z "$window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the app exited while waiting for its window \"$title\""
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "no viewable window \"$title\" of the app's process $pid within ${limit} s"
        sleep 0.2
        window="$(app_windows_titled "$title" | head -n 1)"
    done
    echo "$window"
}

# Waits until the app shows no window titled $1; fails after $2 seconds.
wait_until_no_window_titled()
{
    local title="$1" limit="$2" deadline
    deadline=$((SECONDS + limit))
    while [ -n "$(app_windows_titled "$title")" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window \"$title\" was still open after ${limit} s"
        sleep 0.2
    done
}

wait_for_app_window()
{
    wait_for_window_titled "Quorvel" "$1"
}
