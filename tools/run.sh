#!/bin/sh
# Installs what is missing, builds, lays out the install folder (build/app) and starts the editor.
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
exec ./build/app/lorvane
