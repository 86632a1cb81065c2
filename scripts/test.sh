#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then
# builds the libraries, the command line and their tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs those tests, and
# gives each fuzz target a short run on its seed corpus; then cross-builds
# the Windows program and runs its tests under Wine (scripts/test-windows.sh);
# last packages both (scripts/package.sh), tries the packages out
# (scripts/package-check.sh) and builds them once more in another folder to
# prove them reproducible (scripts/reproducibility-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset=default
sanitized=asan
if [ "${CI:-}" = "true" ]; then
  preset=ci
  sanitized=ci-asan
fi
cmake --preset "$preset"
cmake --build "build/$preset"
ctest --test-dir "build/$preset" --output-on-failure -j2

# The Qt views stay in the build above: Qt's own libraries are not built
# with the sanitizers, and the window's logic below them is tested here too.
cmake --preset "$sanitized"
cmake --build "build/$sanitized"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "build/$sanitized" --output-on-failure -j2
scripts/fuzz.sh --preset "$sanitized" --seconds "${DRIVEMEND_FUZZ_SECONDS:-20}"

# The same program cross-built for Windows, its tests run under Wine.
scripts/test-windows.sh

# The Debian package, the Windows zip and installer and the source, made
# from the builds above, each unpacked or installed and run as the people
# who get it would; then made a second time, elsewhere, byte for byte.
packaging_started=$SECONDS
scripts/package.sh
scripts/package-check.sh
scripts/reproducibility-check.sh
echo "Packages, their check and their second build: $((SECONDS - packaging_started)) s"
