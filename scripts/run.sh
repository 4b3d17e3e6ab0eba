#!/usr/bin/env bash
# Installs what is missing, builds the release plug-in, installs the VST3 bundle into ~/.vst3 and
# starts the standalone app. The app needs a display; without an audio device it starts silent and
# its Options menu chooses one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target Quorvel_VST3 Quorvel_Standalone

artefacts="$build/Quorvel_artefacts/Release"
bundle="$artefacts/VST3/Quorvel.vst3"
app="$artefacts/Standalone/Quorvel"

# Replaced whole, so that no file of an older build stays inside the bundle.
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quorvel.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quorvel.vst3 (VST3 hosts on Linux scan ~/.vst3)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the standalone app is built at $app but not started." >&2
    exit 0
fi

exec "$app"
