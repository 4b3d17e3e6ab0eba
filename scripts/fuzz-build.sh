#!/usr/bin/env bash
# Configures and builds the clang AddressSanitizer + UndefinedBehaviorSanitizer build in
# build/fuzz (everything, JUCE included, compiled with both sanitisers and libFuzzer's coverage):
# the fuzz targets and the test executables whose "UnderSanitizers" tests run there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
    -DQUORVEL_LOG_ASSERTIONS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --target quorvel_editor_tests quorvel_processor_tests \
    quorvel_fuzz_user_preset quorvel_fuzz_preset_list quorvel_fuzz_state
