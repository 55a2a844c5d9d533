#!/bin/sh
# Installs what is missing, builds everything, checks the form of every
# source file (cmake/Format.cmake) and runs every test headless:
# the full build's tests, the core's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (built with clang, which also catches a float
# cast to an integer it does not fit), and bounded runs of the story-file,
# frame-page, story-pages, disc-tree and kept-sizes fuzzers.
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja
cmake --build build
cmake --build build --target clang-format-check
ctest --test-dir build --output-on-failure --timeout 300 -E '^web_'
# The web player in real browsers: frames are timed against the show, so a
# run that a busy moment of the machine spoils is played once more.
ctest --test-dir build --output-on-failure --timeout 600 -R '^web_' --repeat until-pass:2

cmake -S . -B build-asan -G Ninja -DLORVANE_SANITIZE=ON -DLORVANE_BUILD_APPS=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLORVANE_FUZZ=ON -DLORVANE_BUILD_APPS=OFF
cmake --build build-fuzz --target story_file_fuzz frame_page_fuzz story_pages_fuzz disc_tree_fuzz kept_sizes_fuzz
mkdir -p build-fuzz/corpus build-fuzz/pages build-fuzz/stories build-fuzz/trees build-fuzz/sizes
cp fuzz/corpus/* build-fuzz/corpus/
cp fuzz/pages/* build-fuzz/pages/
cp fuzz/corpus/* build-fuzz/stories/
cp fuzz/sizes/* build-fuzz/sizes/
./build-fuzz/fuzz/story_file_fuzz -max_total_time="${LORVANE_FUZZ_SECONDS:-60}" -max_len=65536 build-fuzz/corpus
./build-fuzz/fuzz/frame_page_fuzz -max_total_time="${LORVANE_FUZZ_SECONDS:-60}" -max_len=16384 build-fuzz/pages
./build-fuzz/fuzz/story_pages_fuzz -max_total_time="${LORVANE_FUZZ_SECONDS:-60}" -max_len=65536 build-fuzz/stories
./build-fuzz/fuzz/disc_tree_fuzz -max_total_time="${LORVANE_FUZZ_SECONDS:-60}" -max_len=4096 build-fuzz/trees
./build-fuzz/fuzz/kept_sizes_fuzz -max_total_time="${LORVANE_FUZZ_SECONDS:-60}" -max_len=16384 build-fuzz/sizes
echo "All tests passed."
