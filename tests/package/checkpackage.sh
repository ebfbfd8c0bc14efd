#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks it with the tools a
# distribution uses, unpacks it into a scratch root and runs the program from there.
# Usage: checkpackage.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when a tool is missing.
set -euo pipefail
build=$1
source=$2

declare -A packages=([cpack]=cmake [ar]=binutils [dpkg-deb]=dpkg [dpkg-shlibdeps]=dpkg-dev [dpkg-parsechangelog]=dpkg-dev
  [file]=file [lintian]=lintian [desktop-file-validate]=desktop-file-utils [appstreamcli]=appstream [man]=man-db)
missing=()
for tool in "${!packages[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${packages[$tool]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the packaging tools are missing; install them with: bash tools/deps ${missing[*]}"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$scratch/out/brontavel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: no $deb"; exit 1; }

# Reproducible: a second package of the same build is the same, byte for byte,
# and every time in it is the date of the last commit (or of the changelog's
# latest entry where there is no git), whenever it is made.
epoch=${SOURCE_DATE_EPOCH:-}
[ -n "$epoch" ] || epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null) \
  || epoch=$(dpkg-parsechangelog -l "$source/packaging/changelog" -STimestamp)
sleep 1
cpack --config "$build/CPackConfig.cmake" -B "$scratch/again" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "the second cpack"; }
cmp -s "$deb" "$scratch/again/$(basename "$deb")" || fail "two packages of the same build differ"
mkdir "$scratch/members"
(cd "$scratch/members" && ar x "$deb")
expected_time=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
for member in control.tar.gz data.tar.gz; do
  times=$(TZ=UTC tar -tvzf "$scratch/members/$member" --full-time | awk '{print $4 " " $5}' | sort -u)
  [ "$times" = "$expected_time" ] || fail "the times in $member are not the last commit's ($expected_time): $times"
done
ar_times=$(TZ=UTC ar tv "$deb" | awk '{print $4 " " $5 " " $6 " " $7}' | sort -u)
[ "$ar_times" = "$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%b %e %H:%M %Y' | awk '{print $1 " " $2 " " $3 " " $4}')" ] || fail "the package's members are not dated by the last commit: $ar_times"

# Exactly these paths, so that nothing is lost and nothing from the build tree slips in.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$scratch/paths"
sort >"$scratch/expected" <<'EOF'
usr
usr/bin
usr/bin/brontavel
usr/share
usr/share/applications
usr/share/applications/brontavel.desktop
usr/share/brontavel
usr/share/brontavel/ControllerNames.txt
usr/share/brontavel/InstrumentNames.txt
usr/share/brontavel/KeyNames.txt
usr/share/brontavel/NoteNames.txt
usr/share/doc
usr/share/doc/brontavel
usr/share/doc/brontavel/changelog.gz
usr/share/doc/brontavel/copyright
usr/share/icons
usr/share/icons/hicolor
usr/share/icons/hicolor/128x128
usr/share/icons/hicolor/128x128/apps
usr/share/icons/hicolor/128x128/apps/brontavel.png
usr/share/icons/hicolor/16x16
usr/share/icons/hicolor/16x16/apps
usr/share/icons/hicolor/16x16/apps/brontavel.png
usr/share/icons/hicolor/22x22
usr/share/icons/hicolor/22x22/apps
usr/share/icons/hicolor/22x22/apps/brontavel.png
usr/share/icons/hicolor/24x24
usr/share/icons/hicolor/24x24/apps
usr/share/icons/hicolor/24x24/apps/brontavel.png
usr/share/icons/hicolor/256x256
usr/share/icons/hicolor/256x256/apps
usr/share/icons/hicolor/256x256/apps/brontavel.png
usr/share/icons/hicolor/32x32
usr/share/icons/hicolor/32x32/apps
usr/share/icons/hicolor/32x32/apps/brontavel.png
usr/share/icons/hicolor/48x48
usr/share/icons/hicolor/48x48/apps
usr/share/icons/hicolor/48x48/apps/brontavel.png
usr/share/icons/hicolor/64x64
usr/share/icons/hicolor/64x64/apps
usr/share/icons/hicolor/64x64/apps/brontavel.png
usr/share/icons/hicolor/scalable
usr/share/icons/hicolor/scalable/apps
usr/share/icons/hicolor/scalable/apps/brontavel.svg
usr/share/man
usr/share/man/man1
usr/share/man/man1/brontavel.1.gz
usr/share/metainfo
usr/share/metainfo/brontavel.metainfo.xml
EOF
# The modules the program opens at run time: the audio module when sound is
# first asked for, the window module when the editor window opens.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
printf '%s\n' usr/lib "usr/lib/$multiarch" "usr/lib/$multiarch/brontavel" "usr/lib/$multiarch/brontavel/brontavel_audio.so" \
  "usr/lib/$multiarch/brontavel/brontavel_window.so" >>"$scratch/expected"
sort -o "$scratch/expected" "$scratch/expected"
diff -u "$scratch/expected" "$scratch/paths" || fail "the package's paths differ from the expected ones (- expected, + packed)"

# The dependencies are dpkg-shlibdeps', with versions from the libraries' symbols.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libfluidsynth3; do
  [[ "$depends" =~ (^|, )$library\ \(\>=\ [^\)]+\) ]] || fail "Depends lacks a versioned $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
desktop="$root/usr/share/applications/brontavel.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=brontavel %f' "$desktop" || fail "the desktop entry does not pass the file as %f"
grep -qx 'MimeType=audio/midi;audio/x-midi;' "$desktop" || fail "the desktop entry's MimeType is not audio/midi and audio/x-midi"
grep -qx 'Categories=AudioVideo;Audio;Midi;AudioVideoEditing;' "$desktop" || fail "the desktop entry is not among the audio editors"
grep -qx 'Icon=brontavel' "$desktop" || fail "the desktop entry names no icon of the theme"

# The component id is the desktop entry's name, as with the package and the binary;
# a reverse domain name needs a domain the project does not have.
metainfo="$root/usr/share/metainfo/brontavel.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.log" 2>&1 || true
if grep -E '^[EW]:' "$scratch/appstream.log" | grep -v 'cid-desktopapp-is-not-rdns' | grep -q .; then
  fail "appstreamcli validate: $(cat "$scratch/appstream.log")"
fi

# Running as root draws a notice from lintian, which is no tag. Its info and
# pedantic tags are printed for the record; of them, the hardening tags fail:
# every binary has the stack protector, fortified calls and BIND_NOW. The window
# module is built as the rest, but every libc call in it copies a size known
# only at run time, which has no checked form: lintian then finds no fortified
# call in it and says so.
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[ "$lintian_status" = 0 ] || fail "lintian found errors or warnings (above)"
! grep ' hardening-' "$scratch/lintian.log" | grep -vq 'hardening-no-fortify-functions \[usr/lib/[^/]*/brontavel/brontavel_window.so\]' \
  || fail "lintian found binaries built without hardening (above)"

# The licence: GPL version 3 or later, said alike everywhere a user or a tool looks.
copyright="$root/usr/share/doc/brontavel/copyright"
grep -qx 'Files: \*' "$copyright" && [ "$(sed -n '/^Files: \*$/,/^$/p' "$copyright" | grep -c '^License: GPL-3.0-or-later$')" = 1 ] \
  || fail "the copyright file does not give the program License: GPL-3.0-or-later"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no project_license GPL-3.0-or-later"
zcat "$root/usr/share/man/man1/brontavel.1.gz" | sed -n '/^\.SH COPYRIGHT/,$p' | grep -q 'GNU General Public License' \
  || fail "the manual page's COPYRIGHT section does not name the GNU General Public License"
grep -q 'GNU General Public License, version 3 or' "$source/README.md" || fail "the README does not state the licence"
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s /usr/share/common-licenses/GPL-3 "$source/LICENSE" || fail "LICENSE is not the full text of the GPL version 3"
fi

man_warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/brontavel.1.gz" 2>&1 >/dev/null) || fail "man failed"
[ -z "$man_warnings" ] || fail "man --warnings: $man_warnings"

# One version throughout: the package, the latest changelog entry and release, the manual page, --version.
zcat "$root/usr/share/doc/brontavel/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's latest entry is $changelog_version, the package $version"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metainfo's latest release is $release, the package $version"
zcat "$root/usr/share/man/man1/brontavel.1.gz" | grep -q "^\.TH BRONTAVEL 1 \"[^\"]*\" \"Brontavel $version\"" \
  || fail "the manual page does not carry version $version"

program="$root/usr/bin/brontavel"
out=$("$program" --version) || fail "--version exited with $?"
[ "$out" = "brontavel ${version%.*}" ] || fail "--version printed: $out"

# The tables come from usr/share/brontavel: usr/bin holds the binary alone.
out=$("$program" --list "$source/examples/scale.mid" 2>&1) || fail "--list exited with $?: $out"
[[ "$out" == "Midi Format: "* ]] || fail "--list printed no header: $out"
grep -q 'Note On: C-5' <<<"$out" || fail "--list shows no note name from the tables: $out"
# The editor window comes from the module in the package's library folder.
mkdir -m 700 "$scratch/runtime"
out=$(QT_QPA_PLATFORM=offscreen BRONTAVEL_EXIT_AFTER_FIRST_PAINT=1 XDG_RUNTIME_DIR="$scratch/runtime" \
  timeout 60 "$program" "$source/examples/scale.mid" 2>&1) || fail "the window exited with $?: $out"
[[ "$out" == *painted* ]] || fail "the window was not painted from the installed module: $out"

rm "$root/usr/share/brontavel/NoteNames.txt"
status=0
out=$("$program" --list "$source/examples/scale.mid" 2>&1) || status=$?
[ "$status" = 1 ] || fail "--list without NoteNames.txt exited with $status"
[ "$out" = "The name table file \"$root/usr/share/brontavel/NoteNames.txt\" is missing or cannot be read.
Reinstall the package brontavel, or put the four name tables of the source's data folder in \"$root/usr/share/brontavel\"." ] \
  || fail "--list without NoteNames.txt printed: $out"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "package $(basename "$deb") checked"
