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
# libraries in runtime/ beside it.
#
# Once a show from a medium has reached its final page, the player keeps a
# copy of itself and of runtime/ on the machine, under the ID that
# runtime/ID names (in $XDG_CACHE_HOME/lorvane, else ~/.cache/lorvane). When
# that copy is there, it is started instead, with this folder in
# LORVANE_DISC: the libraries then come from the machine and only the story
# from the medium. The copy is started only when it is whole and no one else
# could have changed it (kept_copy_is_whole); a copy that is not, or that
# cannot start, leaves the player on the medium to start as before (and to
# make the copy again).
#
# Folder names are bytes: a line break or a byte that is no UTF-8 in them
# stays as it is.

case "$0" in
    */*) cd "${0%/*}" || exit 1 ;;
esac
# (the "." keeps a line break at the folder name's end from being cut off)
disc=$(pwd -P && echo .) || exit 1
disc=${disc%??}
player="$disc/autorun"

# True when the kept copy $1 in the cache folder $cache may be started: the
# player's own check (KeptCopyIsWhole, OwnedAndClosed in player/disc), done
# here before any of the copy runs. The cache folder, the copy and everything
# in it are folders and files (no links) of this user's that the group and
# others cannot write, and the copy's files are those that its list SIZES
# names ("<bytes> <path>" a line), with those sizes.
kept_copy_is_whole() {
    uid=$(id -u) || return 1
    open=$(find "$cache" -maxdepth 0 \( ! -type d -o ! -user "$uid" -o -perm -020 -o -perm -002 \) -print 2>&1 &&
           find "$1" \( \( ! -type d ! -type f \) -o ! -user "$uid" -o -perm -020 -o -perm -002 \) -print 2>&1) ||
        return 1
    [ -z "$open" ] && [ -f "$1/SIZES" ] || return 1
    listed=$(cd "$1" && find . -type f ! -path ./SIZES -printf '%s %P\n' | LC_ALL=C sort) || return 1
    noted=$(LC_ALL=C sort "$1/SIZES") || return 1
    [ -n "$noted" ] && [ "$listed" = "$noted" ]
}

if [ ! -f "$player" ]; then
    echo "autorun.sh: the player \"$player\" is not on this medium" >&2
    exit 1
fi

id=
if [ -f "$disc/runtime/ID" ]; then
    IFS= read -r id < "$disc/runtime/ID" || id=
fi
case "$id" in
    ????????????????????????????????) case "$id" in *[!0-9a-f]*) id= ;; esac ;;
    *) id= ;;
esac
cache=
case "${XDG_CACHE_HOME:-}" in
    /*) cache="$XDG_CACHE_HOME/lorvane" ;;
    *) case "${HOME:-}" in /?*) cache="$HOME/.cache/lorvane" ;; esac ;;
esac
if [ -n "$id" ] && [ -n "$cache" ]; then
    kept="$cache/runtime-$id"
    kept_id=
    [ -f "$kept/runtime/ID" ] && { IFS= read -r kept_id < "$kept/runtime/ID" || kept_id=; }
    if [ "$kept_id" = "$id" ] && [ -x "$kept/autorun" ] && kept_copy_is_whole "$kept"; then
        # (marked as last started: of the copies of other builds, that one stays)
        touch "$kept" 2>/dev/null
        LORVANE_DISC="$disc" "$kept/autorun" "$@"
        status=$?
        [ "$status" -ne 126 ] && [ "$status" -ne 127 ] && exit "$status"
    fi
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
