#!/usr/bin/env bash
# Prints the source entries (deb-src, deb822 format) that mirror the
# machine's own binary entries (deb), for apt-get source to fetch the same
# archives' source packages. It names no archive of its own: every address
# it prints comes from the files it reads. An archive and suite that has a
# source entry already gets none, and neither do disabled entries and
# install media (cdrom:), which hold no sources.
#
#   scripts/apt-deb-src.sh [--skip FILE] [FILE...]
#
# FILEs are apt source files: one-line format ("deb [OPTIONS] URI SUITE
# COMPONENT...") unless the name ends in .sources (deb822 stanzas). Without
# FILEs, the ones apt reads: its sources.list and the *.list and *.sources
# of its sources.list.d (apt-config says where they are). --skip leaves out
# a file, such as an earlier output of this script. Prints nothing when
# nothing is missing.
set -euo pipefail

skip=
if [ "${1:-}" = "--skip" ]; then
  skip=${2:?--skip needs a file}
  shift 2
fi
files=("$@")
if ((${#files[@]} == 0)); then
  list=/etc/apt/sources.list
  parts=/etc/apt/sources.list.d/
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d 2>/dev/null || true)"
  [ -f "$list" ] && files+=("$list")
  # The names apt itself reads there; others (*.disabled, *.save) it ignores.
  while IFS= read -r f; do
    files+=("$f")
  done < <(find "${parts%/}" -maxdepth 1 -type f -regextype posix-extended \
    -regex '.*/[A-Za-z0-9_.-]+\.(list|sources)' 2>/dev/null | LC_ALL=C sort)
fi
readable=()
for f in "${files[@]}"; do
  [ -n "$skip" ] && [ "$(realpath -m "$f")" = "$(realpath -m "$skip")" ] && continue
  [ -r "$f" ] && readable+=("$f")
done
((${#readable[@]})) || exit 0

LC_ALL=C awk '
function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
function norm(uri) { sub(/\/+$/, "", uri); return uri }
# One binary or source entry: its types, URIs, suites, components and the
# options to carry over, as deb822 lines.
function entry(types, uris, suites, comps, opts, file,   t, u, s, nt, nu, ns, i, j, k) {
  nt = split(types, t, " "); nu = split(uris, u, " "); ns = split(suites, s, " ")
  for (i = 1; i <= nt; i++) {
    if (t[i] == "deb-src") {
      for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++) have[norm(u[j]) SUBSEP s[k]] = 1
    } else if (t[i] == "deb") {
      for (j = 1; j <= nu; j++) {
        if (u[j] ~ /^cdrom:/) continue
        n++
        b_uri[n] = u[j]; b_suites[n] = suites; b_comps[n] = comps; b_opts[n] = opts; b_file[n] = file
      }
    }
  }
}
# deb822: a stanza ends at a blank line or at the end of its file.
function flush_stanza(   name, types, opts, i, enabled) {
  if (!in_stanza) return
  in_stanza = 0
  types = ""; opts = ""; enabled = "yes"
  for (i = 1; i <= nf; i++) {
    name = tolower(fname[i])
    if (name == "types") types = fval[i]
    else if (name == "uris") uris = fval[i]
    else if (name == "suites") suites = fval[i]
    else if (name == "components") comps = fval[i]
    else if (name == "enabled") enabled = tolower(trim(fval[i]))
    # What selects binary packages means nothing to sources.
    else if (name ~ /^(architectures|languages|targets)(-add|-remove)?$/) continue
    else opts = opts fname[i] ":" fraw[i] "\n"
  }
  if (enabled != "no") entry(types, uris, suites, comps, opts, stanza_file)
  nf = 0; uris = ""; suites = ""; comps = ""
}
FNR == 1 { flush_stanza(); deb822 = (FILENAME ~ /\.sources$/) }
deb822 {
  if ($0 ~ /^#/) next
  if ($0 ~ /^[ \t]*$/) { flush_stanza(); next }
  if ($0 ~ /^[ \t]/) {
    # A continuation line: kept as it is (an embedded key), and its words
    # added to the field for the lists.
    if (nf) { fraw[nf] = fraw[nf] "\n" $0; fval[nf] = fval[nf] " " trim($0) }
    next
  }
  colon = index($0, ":")
  if (!colon) next
  in_stanza = 1; stanza_file = FILENAME
  nf++; fname[nf] = trim(substr($0, 1, colon - 1))
  fraw[nf] = substr($0, colon + 1); fval[nf] = trim(fraw[nf])
  next
}
{
  line = $0
  sub(/#.*/, "", line)
  line = trim(line)
  if (line == "") next
  type = line; sub(/[ \t].*/, "", type)
  if (type != "deb" && type != "deb-src") next
  rest = trim(substr(line, length(type) + 1))
  opts = ""
  if (substr(rest, 1, 1) == "[") {
    close_at = index(rest, "]")
    if (!close_at) next
    nopt = split(substr(rest, 2, close_at - 2), o, /[ \t]+/)
    rest = trim(substr(rest, close_at + 1))
    for (i = 1; i <= nopt; i++) {
      eq = index(o[i], "=")
      if (!eq) continue
      key = substr(o[i], 1, eq - 1); value = substr(o[i], eq + 1)
      if (key ~ /^(arch|lang|target)[+-]?$/) continue
      if (key ~ /[+-]$/) continue
      # signed-by becomes Signed-By; a list of values is separated by
      # blanks in deb822, by commas here.
      field = ""
      nparts = split(key, part, "-")
      for (j = 1; j <= nparts; j++) field = field (j > 1 ? "-" : "") toupper(substr(part[j], 1, 1)) substr(part[j], 2)
      if (field == "Pdiffs") field = "PDiffs"
      if (field == "Inrelease-Path") field = "InRelease-Path"
      gsub(/,/, " ", value)
      opts = opts field ": " value "\n"
    }
  }
  nw = split(rest, w, /[ \t]+/)
  if (nw < 2) next
  comps = ""
  for (i = 3; i <= nw; i++) comps = comps (i > 3 ? " " : "") w[i]
  entry(type, w[1], w[2], comps, opts, FILENAME)
}
END {
  flush_stanza()
  for (i = 1; i <= n; i++) {
    ns = split(b_suites[i], s, " ")
    missing = ""
    for (k = 1; k <= ns; k++) {
      key = norm(b_uri[i]) SUBSEP s[k]
      if ((key in have) || (key in done)) continue
      done[key] = 1
      missing = missing (missing == "" ? "" : " ") s[k]
    }
    if (missing == "") continue
    if (printed++) print ""
    print "# From the binary entry in " b_file[i]
    print "Types: deb-src"
    print "URIs: " b_uri[i]
    print "Suites: " missing
    if (b_comps[i] != "") print "Components: " b_comps[i]
    printf "%s", b_opts[i]
  }
}
' "${readable[@]}"
