#!/usr/bin/env bash
# Configures build/<folder> with the given sanitizer flags and builds one test executable there.
#
#   sanitizer-build.sh <folder> "<flags>" <target>
set -euo pipefail
cd "$(dirname "$0")/.."

build="build/$1"
flags="$2"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_LOG_ASSERTIONS=ON -DQUORVEL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags"
cmake --build "$build" --target "$3"
