#!/usr/bin/env bash
# Tries out the packages that scripts/package.sh made in build/packages, as
# someone who gets them would:
#   - the .deb: its fields and Depends, its files (programs, menu entry,
#     icons, manual pages, completion, AppStream metadata, copyright,
#     changelog) and nothing outside /usr; lintian on the whole with no
#     error and no warning but the one named below; unpacked with dpkg-deb
#     -x, the menu entry and the metadata valid and pointing at what the
#     package holds, the icons of the sizes they claim, the programs
#     stripped, every library they need found, the pages and the completion
#     of the package against its programs' help, and the programs run:
#     versions and help, and a real scan of a demo drive by the unpacked
#     drivemend-cli;
#   - the zip: exactly its files, the licence texts, executables that are
#     stripped and import only Windows' own DLLs, and, under Wine,
#     drivemend-cli.exe's version and a real scan of a demo drive on a drive
#     letter made by the Windows build's wine_drive_tool.exe;
#   - the .msi: its product's name, version, publisher and upgrade code;
#     installed under Wine for the machine without a question
#     (msiexec /qn): the zip's files in Program Files\drivemend, the
#     Start-menu entry, the entry among the installed programs; the
#     installed drivemend-cli.exe scans a demo drive and keeps its files
#     with the user; uninstalled, nothing of it is left;
#   - the source archive: the commit's tree under drivemend-VERSION/;
#   - SHA256SUMS: the checksums of exactly these four.
# Every failure is named; the exit status is 1 when there was any.
#
#   scripts/package-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
windows_preset=windows
[ "${CI:-}" = "true" ] && windows_preset=ci-windows
version=$(sed -n 's/^project(drivemend VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_version=$(dpkg-parsechangelog -l packaging/linux/changelog -SVersion)
packages=$root/build/packages
deb=$packages/drivemend_${deb_version}_$(dpkg --print-architecture).deb
zip=$packages/drivemend-$version-windows-x64.zip
msi=$packages/drivemend-$version-x64.msi
source_archive=$packages/drivemend-$version-source.tar.gz
drive_tool=$root/build/$windows_preset/tests/windows/wine_drive_tool.exe
for needed in "$deb" "$zip" "$msi" "$source_archive" "$packages/SHA256SUMS"; do
  if [ ! -f "$needed" ]; then
    echo "package-check.sh: $needed is missing (scripts/package.sh makes it)" >&2
    exit 1
  fi
done
# The one piece of the Windows build the check borrows: it makes drive
# letters under Wine.
[ -f "$drive_tool" ] || cmake --build "build/$windows_preset" --target wine_drive_tool

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-package-check-XXXXXX")
letter=S
wine() { "$root/scripts/wine-env.sh" wine "$@"; }
product_code=
cleanup() {
  wine "$drive_tool" remove "$letter" >/dev/null 2>&1 || true
  # An installation a failure left behind goes, so that the next check
  # starts from a prefix without drivemend.
  [ -z "$product_code" ] || wine msiexec /x "$product_code" /qn >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "package check: $1" >&2
  failed=1
}
# expect WHAT EXPECTED ACTUAL
expect() {
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# --- The Debian package ---------------------------------------------------

expect "the .deb's Package" drivemend "$(dpkg-deb -f "$deb" Package)"
expect "the .deb's Version" "$deb_version" "$(dpkg-deb -f "$deb" Version)"
[[ $deb_version == "$version"-* ]] || fail "the .deb's version $deb_version is not a revision of $version"
expect "the .deb's Maintainer" "drivemend developers <drivemend@example.org>" "$(dpkg-deb -f "$deb" Maintainer)"
expect "the .deb's Architecture" "$(dpkg --print-architecture)" "$(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line, without versions or alternatives.
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' >"$work/depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libsodium23; do
  grep -qxF "$package" "$work/depends" || fail "the .deb does not depend on $package: Depends: $depends"
done

icon_sizes=(16 22 24 32 48 64 128 256)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|/$||' >"$work/deb-files"
expected_files=(./usr/bin/drivemend ./usr/bin/drivemend-cli ./usr/share/applications/drivemend.desktop
  ./usr/share/doc/drivemend/copyright ./usr/share/doc/drivemend/README.md
  ./usr/share/doc/drivemend/changelog.Debian.gz ./usr/share/man/man1/drivemend.1.gz
  ./usr/share/man/man1/drivemend-cli.1.gz ./usr/share/bash-completion/completions/drivemend-cli
  ./usr/share/metainfo/drivemend.metainfo.xml)
for size in "${icon_sizes[@]}"; do
  expected_files+=("./usr/share/icons/hicolor/${size}x$size/apps/drivemend.png")
done
for file in "${expected_files[@]}"; do
  grep -qxF -- "$file" "$work/deb-files" || fail "the .deb lacks $file"
done
outside=$(grep -Ev '^\./usr(/|$)|^\.$' "$work/deb-files" || true)
[ -z "$outside" ] || fail "the .deb holds files outside /usr: $outside"

# Debian's own checker. The one warning it may give: a first package that
# closes no bug, as one for Debian's archive would close its request for
# packaging; this package is not for Debian's archive.
set +e
lintian -I -E --pedantic --color never "$deb" >"$work/lintian.out" 2>&1
status=$?
set -e
# 0: nothing of error severity, 1: errors (named below), more: no run.
((status <= 1)) || fail "lintian did not run (exit status $status): $(cat "$work/lintian.out")"
grep -E '^[EW]: ' "$work/lintian.out" | grep -Ev '^W: drivemend: initial-upload-closes-no-bugs ' >"$work/lintian.bad" || true
[ ! -s "$work/lintian.bad" ] || fail "lintian: $(cat "$work/lintian.bad")"

unpacked=$work/deb
dpkg-deb -x "$deb" "$unpacked"
cli=$unpacked/usr/bin/drivemend-cli
window=$unpacked/usr/bin/drivemend
desktop=$unpacked/usr/share/applications/drivemend.desktop

icon_name=drivemend
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >"$work/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.out")"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -n "$exec_program" ] && [ -x "$unpacked/usr/bin/$exec_program" ] ||
    fail "the menu entry starts '$exec_program', which the .deb has not in /usr/bin"
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
fi
for size in "${icon_sizes[@]}"; do
  png=$unpacked/usr/share/icons/hicolor/${size}x$size/apps/$icon_name.png
  if [ ! -f "$png" ]; then
    fail "the menu entry's icon '$icon_name' has no ${size}x$size picture"
    continue
  fi
  expect "the ${size}x$size icon's size" "$size $size" "$(identify -format '%w %h' "$png")"
  # The folder and glass on a clear ground: some of it drawn, the corners
  # not.
  coverage=$(convert "$png" -alpha extract -format '%[fx:mean]' info:)
  awk -v c="$coverage" 'BEGIN { exit !(c > 0.2 && c < 0.95) }' ||
    fail "the ${size}x$size icon is not a picture on a clear ground (opaque share $coverage)"
done

# The software centres' view: the metadata with the menu entry and the
# icons it names, by AppStream's validator; its one accepted finding is the
# ID's (packaging/tests/metainfo-test.sh says why).
appstreamcli validate-tree --pedantic --no-net --override=cid-desktopapp-is-not-rdns=info "$unpacked" \
  >"$work/appstream.out" 2>&1 || fail "appstreamcli validate-tree: $(cat "$work/appstream.out")"
grep -qE '^ *[EWP]: ' "$work/appstream.out" && fail "appstreamcli validate-tree: $(cat "$work/appstream.out")"

copyright=$unpacked/usr/share/doc/drivemend/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+"
grep -q "drivemend-$version-source.tar.gz" "$copyright" || fail "the copyright file does not say where the source is"
expect "the changelog's latest version" "$deb_version" \
  "$(zcat "$unpacked/usr/share/doc/drivemend/changelog.Debian.gz" | sed -n '1s/^drivemend (\([^)]*\)).*/\1/p')"

for program in "$cli" "$window"; do
  if readelf -S --wide "$program" | grep -Eq ' \.(symtab|debug_info) '; then
    fail "$(basename "$program") in the .deb is not stripped"
  fi
  missing=$(ldd "$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$(basename "$program") in the .deb needs libraries not found: $missing"
done

expect "the .deb's drivemend-cli --version" "drivemend-cli $version" "$("$cli" --version 2>&1 || true)"
expect "the .deb's drivemend --version" "drivemend $version" \
  "$(QT_QPA_PLATFORM=offscreen "$window" --version 2>&1 || true)"
QT_QPA_PLATFORM=offscreen "$window" --help >"$work/window-help" 2>&1 || fail "the .deb's drivemend --help failed"
grep -q '^Usage: drivemend ' "$work/window-help" || fail "the .deb's drivemend --help printed no usage"
# The packaged pages and completion against the packaged programs.
man_dir=$unpacked/usr/share/man/man1
packaging/tests/man-pages-test.sh "$cli" "$window" "$man_dir/drivemend-cli.1.gz" "$man_dir/drivemend.1.gz" \
  >"$work/man.out" 2>&1 || fail "the .deb's manual pages: $(cat "$work/man.out")"
packaging/tests/completion-test.sh "$cli" "$unpacked/usr/share/bash-completion/completions/drivemend-cli" \
  >"$work/completion.out" 2>&1 || fail "the .deb's bash completion: $(cat "$work/completion.out")"

# A real scan by the unpacked program: a demo drive, then the drive as the
# scan leaves it.
mkdir -m 700 "$work/home-linux"
"$cli" --home "$work/home-linux" demo "$work/stick-linux" >/dev/null || fail "the .deb's drivemend-cli made no demo drive"
set +e
"$cli" --home "$work/home-linux" --drives "E=$work/stick-linux,removable" scan E: >"$work/scan-linux.out" 2>"$work/scan-linux.err"
status=$?
set -e
expect "the .deb's scan exit status (stderr: $(cat "$work/scan-linux.err"))" 0 "$status"
grep -q '^changed: [1-9]' "$work/scan-linux.out" || fail "the .deb's scan changed nothing: $(cat "$work/scan-linux.out")"
grep -q '^viruses: [1-9]' "$work/scan-linux.out" || fail "the .deb's scan removed nothing: $(cat "$work/scan-linux.out")"
[ -d "$work/stick-linux/AutoRun.Inf" ] || fail "the .deb's scan planted no AutoRun.Inf folder"

# --- The Windows zip ------------------------------------------------------

top=drivemend-$version
expected_entries="$top/
$top/README.txt
$top/drivemend-cli.exe
$top/drivemend.exe
$top/licenses/
$top/licenses/GPL-3.txt
$top/licenses/README.txt
$top/licenses/gcc-runtime.txt
$top/licenses/libsodium.txt
$top/licenses/mingw-w64.txt"
diff -u <(echo "$expected_entries") <(unzip -Z1 "$zip" | LC_ALL=C sort) >&2 || fail "the zip's files are not the expected ones"

unzip -q "$zip" -d "$work/zip"
folder=$work/zip/$top
grep -q 'ISC License' "$folder/licenses/libsodium.txt" || fail "licenses/libsodium.txt is not libsodium's licence"
grep -q 'winpthreads' "$folder/licenses/mingw-w64.txt" || fail "licenses/mingw-w64.txt does not cover winpthreads"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/licenses/gcc-runtime.txt" ||
  fail "licenses/gcc-runtime.txt lacks the GCC Runtime Library Exception"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$folder/licenses/GPL-3.txt" || fail "licenses/GPL-3.txt is not the GPL"
grep -q "drivemend-$version-source.tar.gz" "$folder/licenses/README.txt" ||
  fail "licenses/README.txt does not say where the source is"
grep -q '^# drivemend' "$folder/README.txt" || fail "README.txt is not drivemend's README"

# Only Windows' own DLLs: anything else (libstdc++-6.dll, libwinpthread-1.dll,
# libsodium's) would have to lie beside the executables.
windows_dlls=(advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll imm32.dll
  kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll
  usp10.dll uxtheme.dll version.dll winmm.dll ws2_32.dll)
check_exe() {
  local exe=$1 subsystem=$2 dll
  x86_64-w64-mingw32-objdump -p "$folder/$exe" >"$work/$exe.headers"
  grep -q "^Subsystem.*($subsystem)" "$work/$exe.headers" || fail "$exe is not a $subsystem program"
  while read -r dll; do
    [[ " ${windows_dlls[*]} " == *" ${dll,,} "* ]] || fail "$exe needs $dll, which is not Windows' own"
  done < <(sed -n 's/^\s*DLL Name: //p' "$work/$exe.headers")
  grep -q 'DLL Name: KERNEL32.dll' "$work/$exe.headers" || fail "$exe lists no DLLs at all: the check saw nothing"
  x86_64-w64-mingw32-objdump -t "$folder/$exe" | grep -qx 'no symbols' || fail "$exe is not stripped"
}
check_exe drivemend.exe "Windows GUI"
check_exe drivemend-cli.exe "Windows CUI"

windows_cli=$folder/drivemend-cli.exe
expect "the zip's drivemend-cli.exe --version" "drivemend-cli $version" \
  "$(wine "$windows_cli" --version 2>/dev/null | tr -d '\r' || true)"

# A real scan under Wine: a demo drive (made by the .deb's drivemend-cli,
# as scripts/cross-system-check.sh makes its drives) on a removable drive
# letter, the demo's virus list in the program folder.
mkdir -m 700 "$work/home-windows" "$work/home-windows/VS"
"$cli" --home "$work/home-linux" demo "$work/stick-windows" >/dev/null
cp "$work/home-linux/VS/VS.exe" "$work/home-windows/VS/VS.exe"
wine "$drive_tool" define "$letter" "$work/stick-windows" removable >/dev/null
set +e
wine "$windows_cli" --home "Z:${work//\//\\}\\home-windows" scan "$letter:" >"$work/scan-windows.out" 2>"$work/scan-windows.err"
status=$?
set -e
tr -d '\r' <"$work/scan-windows.out" >"$work/scan-windows.txt"
expect "the zip's scan exit status (stderr: $(cat "$work/scan-windows.err"))" 0 "$status"
grep -q '^changed: [1-9]' "$work/scan-windows.txt" || fail "the zip's scan changed nothing: $(cat "$work/scan-windows.txt")"
grep -q '^viruses: [1-9]' "$work/scan-windows.txt" || fail "the zip's scan removed nothing: $(cat "$work/scan-windows.txt")"
[ -d "$work/stick-windows/AutoRun.Inf" ] || fail "the zip's scan planted no AutoRun.Inf folder"

# --- The Windows installer ----------------------------------------------------

property() { msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' -v p="$1" '$1 == p { print $2 }'; }
expect "the .msi's ProductName" drivemend "$(property ProductName)"
expect "the .msi's ProductVersion" "$version" "$(property ProductVersion)"
expect "the .msi's Manufacturer" "drivemend developers" "$(property Manufacturer)"
expect "the .msi's ALLUSERS (installed for the machine)" 1 "$(property ALLUSERS)"
expect "the .msi's UpgradeCode" \
  "{$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' packaging/windows/drivemend.wxs)}" "$(property UpgradeCode)"
product_code=$(property ProductCode)
[[ $product_code =~ ^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$ ]] || fail "the .msi's ProductCode '$product_code' is no GUID"
msiinfo suminfo "$msi" | grep -q "^Subject: drivemend $version: " || fail "the .msi's summary names no drivemend $version"

prefix=$("$root/scripts/wine-env.sh" printenv WINEPREFIX)
program_files="$prefix/drive_c/Program Files"
installed=$program_files/drivemend
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
# Where Wine keeps the Start-menu entries: for the machine, and (Wine's msi
# puts them there even for a machine's installation) for the user.
menu_entries=("$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/drivemend.lnk")
local_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
user_home=$(wine winepath -u "$local_data" 2>/dev/null | tr -d '\r')
menu_entries+=("${user_home%/AppData/Local*}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/drivemend.lnk")
user_data=$user_home/drivemend
if [ -e "$installed" ] || [ -e "$user_data" ]; then
  fail "drivemend is in the Wine prefix before its installation: $installed or $user_data"
fi

msi_windows_path="Z:${msi//\//\\}"
set +e
wine msiexec /i "$msi_windows_path" /qn /l*v "Z:${work//\//\\}\\install.log" >/dev/null 2>&1
status=$?
set -e
expect "msiexec /i /qn's exit status (the log: $work/install.log)" 0 "$status"
# The zip's files, byte for byte.
diff -r "$folder" "$installed" >"$work/installed.diff" 2>&1 ||
  fail "the installed files are not the zip's: $(cat "$work/installed.diff")"
menu_entry=
for entry in "${menu_entries[@]}"; do
  [ -f "$entry" ] && menu_entry=$entry
done
[ -n "$menu_entry" ] || fail "the installation made no Start-menu entry drivemend.lnk"
wine reg query "$uninstall_key" >"$work/uninstall-entry" 2>&1 || fail "no entry among the installed programs: $uninstall_key"
tr -d '\r' <"$work/uninstall-entry" >"$work/uninstall-entry.txt"
for value in "DisplayName=drivemend" "DisplayVersion=$version" "Publisher=drivemend developers"; do
  grep -qE "^ +${value%%=*} +REG_SZ +${value#*=}\$" "$work/uninstall-entry.txt" ||
    fail "the entry among the installed programs lacks $value: $(cat "$work/uninstall-entry.txt")"
done

# The installed program at work: a demo drive on a drive letter, scanned
# with no program folder given. An installed copy keeps its files with the
# user (%LOCALAPPDATA%\drivemend), never in Program Files.
installed_cli='C:\Program Files\drivemend\drivemend-cli.exe'
expect "the installed drivemend-cli.exe --version" "drivemend-cli $version" \
  "$(wine "$installed_cli" --version 2>/dev/null | tr -d '\r' || true)"
"$cli" --home "$work/home-linux" demo "$work/stick-msi" >/dev/null
mkdir -p "$user_data/VS"
chmod 700 "$user_data"
cp "$work/home-linux/VS/VS.exe" "$user_data/VS/VS.exe"
wine "$drive_tool" define "$letter" "$work/stick-msi" removable >/dev/null
set +e
wine "$installed_cli" scan "$letter:" >"$work/scan-msi.out" 2>"$work/scan-msi.err"
status=$?
set -e
wine "$drive_tool" remove "$letter" >/dev/null 2>&1 || true
tr -d '\r' <"$work/scan-msi.out" >"$work/scan-msi.txt"
expect "the installed program's scan exit status (stderr: $(cat "$work/scan-msi.err"))" 0 "$status"
grep -q '^viruses: [1-9]' "$work/scan-msi.txt" || fail "the installed program's scan removed nothing: $(cat "$work/scan-msi.txt")"
[ -n "$(ls "$user_data/journal" 2>/dev/null)" ] || fail "the installed program kept no journal in $user_data"

set +e
wine msiexec /x "$product_code" /qn >/dev/null 2>&1
status=$?
set -e
expect "msiexec /x /qn's exit status" 0 "$status"
if [ -e "$installed" ]; then
  fail "the uninstallation left in Program Files: $(cd "$program_files" && find drivemend | head -n 20)"
else
  product_code=
fi
for entry in "${menu_entries[@]}"; do
  [ ! -e "$entry" ] || fail "the uninstallation left the Start-menu entry $entry"
done
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstallation left the entry $uninstall_key"
# What the user's runs kept is the user's, and stays; the check's own goes.
rm -rf "$user_data"

# --- The source and the checksums -----------------------------------------------

top=drivemend-$version
diff -u <(git ls-tree -r --name-only HEAD | sed "s|^|$top/|" | LC_ALL=C sort) \
  <(tar -tzf "$source_archive" | grep -v '/$' | LC_ALL=C sort) >"$work/source.diff" ||
  fail "the source archive is not the commit's tree: $(head -n 40 "$work/source.diff")"
expect "the files SHA256SUMS names" \
  "$(printf '%s\n' "$(basename "$deb")" "$(basename "$zip")" "$(basename "$msi")" "$(basename "$source_archive")" | LC_ALL=C sort)" \
  "$(awk '{ print $2 }' "$packages/SHA256SUMS" | LC_ALL=C sort)"
(cd "$packages" && sha256sum --quiet -c SHA256SUMS) >"$work/sums.out" 2>&1 || fail "SHA256SUMS: $(cat "$work/sums.out")"

if [ "$failed" = 0 ]; then
  echo "package check: $(basename "$deb"), $(basename "$zip") and $(basename "$msi") install, hold what they" \
    "should and scan a demo drive; the source archive is the commit's"
fi
exit "$failed"
