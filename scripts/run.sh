#!/usr/bin/env bash
# Installs what is missing, builds the release plug-in, installs the VST3 into ~/.vst3 and starts
# the standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF
cmake --build "$build"

artefacts="$build/Quorvel_artefacts/Release"
if [ ! -d "$artefacts/VST3/Quorvel.vst3" ]; then
    echo "The plug-in is not built yet: this checkout has no processor." >&2
    exit 1
fi

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quorvel.vst3"
cp -R "$artefacts/VST3/Quorvel.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quorvel.vst3"

exec "$artefacts/Standalone/Quorvel"
