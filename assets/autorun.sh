#!/bin/sh
# Starts the Memory on this disc or stick: the player `autorun` beside this
# file. A desktop that finds this file at the root of an inserted medium
# offers to run it and runs it with sh from the medium's root, so it needs no
# execute bit of its own; the launcher beside it runs it the same way.
#
# Where the medium gives `autorun` an execute bit (an ISO 9660 disc with Rock
# Ridge, exFAT and most sticks), it is started as it is. Where it has none (a
# FAT stick mounted with showexec gives execute bits only to .exe, .com and
# .bat files), the machine's dynamic loader is started with it: the loader
# needs only to read the program, which then finds its own folder and the
# libraries in runtime/ beside it. Nothing is copied off the medium.

case "$0" in
    */*) cd "${0%/*}" || exit 1 ;;
esac
disc=$(pwd -P) || exit 1
player="$disc/autorun"

if [ ! -f "$player" ]; then
    echo "autorun.sh: the player \"$player\" is not on this medium" >&2
    exit 1
fi

if [ -x "$player" ]; then
    "$player" "$@"
    status=$?
    # 126 and 127: the system could not start it at all (a medium mounted
    # without the right to run programs); anything else is the player's own end.
    [ "$status" -ne 126 ] && [ "$status" -ne 127 ] && exit "$status"
fi

for loader in /lib64/ld-linux-x86-64.so.2 /lib/x86_64-linux-gnu/ld-linux-x86-64.so.2 \
              /lib/ld-linux-aarch64.so.1 /lib/aarch64-linux-gnu/ld-linux-aarch64.so.1; do
    if [ -f "$loader" ]; then
        exec "$loader" "$player" "$@"
    fi
done
echo "autorun.sh: no dynamic loader for \"$player\" on this machine" >&2
exit 1
