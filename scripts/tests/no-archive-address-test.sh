#!/usr/bin/env bash
# Fails when a file of the repository names a package archive: an apt
# source entry (a one-line "deb URI ..." or a deb822 "URIs:" line) whose
# address is not one of the reserved example names. The machine's own
# entries are where packages come from (scripts/apt-deb-src.sh derives the
# source entries from them); the repository names none.
#
#   scripts/tests/no-archive-address-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  # A tree unpacked from the source archive: its files are the commit's,
  # which this test looked at in the checkout it was made from.
  echo "no archive address: not a git checkout, nothing to look at"
  exit 0
fi
entries=$(git -C "$root" grep -n -I -E '^[[:space:]#]*(deb|deb-src)[[:space:]]+(\[[^]]*\][[:space:]]+)?[a-z0-9+.-]+://|^[[:space:]#]*URIs:.*://' -- . || true)
# Reserved for examples (RFC 2606): example.org, .com, .net, .example and
# .invalid.
named=$(grep -v -E '://([^/ ]*\.)?(example\.(org|com|net)|[^/ ]*\.example|[^/ ]*\.invalid)(/|[[:space:]]|$)' <<<"$entries" || true)
looked=$(wc -l <<<"$entries")
if [ -n "$named" ]; then
  echo "FAIL: the repository names package archives:" >&2
  echo "$named" >&2
  echo "no archive address: 0 passed, 1 failed"
  exit 1
fi
echo "no archive address ($looked example entries looked at): 1 passed, 0 failed"
