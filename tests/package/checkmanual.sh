#!/usr/bin/env bash
# The manual page covers the command line: every option that --help lists is
# described in it, so a new option cannot ship without its entry.
# Usage: checkmanual.sh PROGRAM MANUAL_PAGE (the roff source).
set -euo pipefail
program=$1
page=$2
help=$("$program" --help)
options=$(grep -oE '(^|[ ,])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[ ,]*//' | sort -u)
[ -n "$options" ] || { echo "FAIL: --help lists no options"; exit 1; }
failures=0
for option in $options; do
  # roff spells every hyphen of an option as \-.
  roff=${option//-/\\-}
  grep -qF -- "$roff" "$page" || { echo "FAIL: the manual page lacks $option"; failures=$((failures + 1)); }
done
# The environment variables the program reads are described in their own section.
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page")
for variable in BRONTAVEL_SOUNDFONT BRONTAVEL_AUDIO_OUTPUT; do
  grep -qx "\.B $variable" <<<"$environment" || { echo "FAIL: the ENVIRONMENT section lacks $variable"; failures=$((failures + 1)); }
done
# Every command that works without a display is named where the page says so.
without=$(tr '\n' ' ' <"$page" | grep -o 'With one of the commands.*works without a display' || true)
for command in check list write render; do
  grep -qF -- "\\-\\-$command" <<<"$without" || { echo "FAIL: the page does not say that --$command works without a display"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "the manual page covers $(wc -w <<<"$options") options"
