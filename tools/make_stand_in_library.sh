#!/bin/bash
# Makes a stand-in for a shared library: a small library with the same soname
# that defines every symbol the real one exports (with the same symbol
# versions), so that a library linked against the real one loads without it.
# Its functions do nothing and return 0; its data objects are zero-filled and
# as large as the real ones.
#
#   tools/make_stand_in_library.sh REAL_LIBRARY OUTPUT
#
# The disc's runtime folder uses stand-ins for the libraries that FFmpeg's
# libraries link but that decoding a story's videos never calls (encoders,
# network protocols, filters, hardware video): FFmpeg registers those codecs
# and formats in its own tables and reaches the library only when one of them
# is opened. Needs a C compiler ($CC, default cc) and readelf.
set -euo pipefail

die() { echo "make_stand_in_library.sh: $*" >&2; exit 1; }
[ $# -eq 2 ] || die "usage: make_stand_in_library.sh REAL_LIBRARY OUTPUT"
real=$1
out=$2
[ -f "$real" ] || die "no library at $real"
cc=${CC:-cc}
command -v "$cc" >/dev/null || die "no C compiler ($cc)"

soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || soname=${real##*/}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The exported symbols: type, size, name[@[@]version]. Symbols of the linker
# (no type), absolute ones (the version names) and undefined ones are skipped.
readelf --dyn-syms -W "$real" |
  awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $7 != "ABS" && ($5 == "GLOBAL" || $5 == "WEAK") &&
       ($4 == "FUNC" || $4 == "IFUNC" || $4 == "OBJECT" || $4 == "TLS") { print $4, $3, $8 }' |
  sed 's/ (\([0-9]*\))$//' | sort -u > "$work/symbols"

{
  echo "/* Stand-in for $soname, made from ${real##*/}. */"
  n=0
  while read -r type size full; do
    n=$((n + 1))
    name=${full%%@*}
    case $size in 0x*) size=$((size)) ;; esac
    [ "$size" -gt 0 ] 2>/dev/null || size=1
    id="lorvane_stand_in_$n"
    case $type in
      FUNC|IFUNC) echo "long $id(void); long $id(void) { return 0; }" ;;
      OBJECT) echo "char $id[$size] __attribute__((aligned(16)));" ;;
      TLS) echo "__thread char $id[$size] __attribute__((aligned(16)));" ;;
    esac
    if [ "$full" != "$name" ]; then
      echo "__asm__(\".symver $id, $full\");"
    else
      echo "__asm__(\".set $name, $id\"); __asm__(\".globl $name\");"
      [ "$type" = OBJECT ] && echo "__asm__(\".type $name, @object\"); __asm__(\".size $name, $size\");"
      [ "$type" = TLS ] && echo "__asm__(\".type $name, @tls_object\"); __asm__(\".size $name, $size\");"
    fi
  done < "$work/symbols"
} > "$work/stand_in.c"

# The version names, each a node of its own; the generated names stay local.
versions=$(sed -n 's/.*@@\{0,1\}\([^@]*\)$/\1/p' "$work/symbols" | sort -u)
{
  first=1
  for v in $versions; do
    if [ $first -eq 1 ]; then
      echo "$v { local: lorvane_stand_in_*; };"
      first=0
    else
      echo "$v { };"
    fi
  done
  [ $first -eq 0 ] || echo "{ global: *; local: lorvane_stand_in_*; };"
} > "$work/versions.map"

"$cc" -shared -fPIC -O1 -s -nostdlib -o "$work/out.so" "$work/stand_in.c" \
  -Wl,-soname,"$soname" -Wl,--version-script,"$work/versions.map" -Wl,--no-undefined ||
  die "could not build the stand-in for $soname"
mkdir -p "$(dirname "$out")"
mv "$work/out.so" "$out"
