# The machine's apt sources, for the tools that make a Debian root: sourced
# by tools/test_disc_in_bare_root.sh and tools/check_package_in_fresh_root.sh.
# No mirror address is written anywhere in the repository; it is read here.

# Prints "URI SUITE COMPONENTS..." for every deb entry of the machine's apt
# sources, one-line and deb822 forms alike (options in [] dropped).
apt_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//g' "$f" | awk '$1 == "deb" && NF >= 4 { $1 = ""; print substr($0, 2) }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "" && suites != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], comps
        }
        types = uris = suites = comps = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "components") comps = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { flush() }' "$f"
  done
}

# Prints the first address of a source of binary packages for the suite.
apt_mirror() {
  apt_entries | awk -v s="$1" '$2 == s { print $1; exit }'
}
