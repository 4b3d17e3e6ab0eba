#!/usr/bin/env bash
# Loads the built Quorvel VST3 in Ardour, headless: Ardour's own scanner indexes the bundle, then
# two luasession runs create a session with Quorvel on a track (parameters set, transport rolled
# with the auto ramp on) and reopen it (values restored, transport rolled again).
#
# Usage: run-ardour-test.sh <ardour7-lua> <Quorvel.vst3 bundle> <work folder>
# Everything Ardour writes (configuration, plug-in cache, the session) stays in the work folder,
# which is emptied first. Every command runs under `timeout`, so the test cannot hang.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <ardour7-lua> <Quorvel.vst3 bundle> <work folder>" >&2
    exit 2
fi

ardour_lua=$1
bundle=$(cd "$2" && pwd -P)
work=$3
here=$(cd "$(dirname "$0")" && pwd -P)

# ardour7-lua is a wrapper that execs luasession from Ardour's library folder; the VST3 scanner
# lives beside it and needs the same libraries.
ardour_lib=$(sed -n 's|^exec \(.*\)/luasession.*|\1|p' "$ardour_lua" | head -n 1)
ardour_lib=${ardour_lib:-/usr/lib/ardour7}
scanner="$ardour_lib/ardour-vst3-scanner"
if [ ! -x "$scanner" ]; then
    echo "FAIL: no VST3 scanner at $scanner" >&2
    exit 1
fi

rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data" "$work/state"
mkdir -m 700 "$work/runtime"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
export XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/runtime"
export VST3_PATH
VST3_PATH=$(dirname "$bundle")

echo "== scanning $bundle"
timeout -k 5 60 env LD_LIBRARY_PATH="$ardour_lib" "$scanner" --force --quiet "$bundle"

# The scanner leaves one cache file per bundle; Ardour reads only these when it lists plug-ins.
cache=$(grep -l -r --include='*.v3i' 'name="Quorvel"' "$XDG_CACHE_HOME" || true)
if [ -z "$cache" ]; then
    echo "FAIL: the scanner did not index Quorvel" >&2
    exit 1
fi
for expected in 'name="Quorvel"' 'vendor="Dravok"' 'version="1.2.0"' 'category="Fx"' 'n_inputs="2"' 'n_outputs="2"' \
                'n_midi_inputs="0"' 'n_midi_outputs="0"'; do
    if ! grep -q "$expected" "$cache"; then
        echo "FAIL: the scanner's entry lacks $expected:" >&2
        cat "$cache" >&2
        exit 1
    fi
done

session="$work/session"
echo "== creating the session"
timeout -k 5 90 "$ardour_lua" "$here/quorvel-session.lua" create "$session" quorvel

# The session file carries Quorvel's own state block (base64): the plug-in's XML with the
# preset's name and its parameters.
chunk=$(sed -n 's|.*<chunk>\(.*\)</chunk>.*|\1|p' "$session/quorvel.ardour" | head -n 1)
state=$(printf '%s' "$chunk" | base64 -d | tr -d '\0')
# (0.42 travels as the nearest single-precision value, written out in double precision.)
for expected in 'presetName="Uplifter 138"' 'id="preset" value="16\.0"' 'id="autoRamp" value="1\.0"' \
                'id="tailsRing" value="1\.0"' 'id="intensity" value="0\.(42|41999998)'; do
    if ! grep -qE "$expected" <<< "$state"; then
        echo "FAIL: Quorvel's state in the session lacks $expected" >&2
        exit 1
    fi
done

echo "== reopening the session"
timeout -k 5 90 "$ardour_lua" "$here/quorvel-session.lua" reopen "$session" quorvel

echo "PASS"
