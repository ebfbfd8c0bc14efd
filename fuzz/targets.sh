# The sources and flags of the fuzz targets, for fuzz/run and fuzz/coverage.
# reader: arbitrary bytes through the reader, the listing and the writer.
# repair: arbitrary bytes through the repairing reader, the writer and the strict reader.
# edits: a song and a script of commands through the document, as the window runs them.
# assemble: arbitrary text through the assembler, the dump and the writer; files through the text form.

# Prints the sources of target $1.
fuzz_sources() {
  local top=$1 target=$2
  case "$target" in
    reader)
      # The listing without its encodings, which are Qt's.
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$(ls "$top"/src/listing/*.cpp | grep -v /textencoding.cpp)" \
        "$top/src/platform/datafiles.cpp" "$top/src/document/nametablefiles.cpp" "$top/tests/common/songcheck.cpp" \
        "$top/tests/common/testsources.cpp" "$top/fuzz/inputcheck.cpp" "$top/fuzz/fuzz_reader.cpp" ;;
    repair)
      # The listing without its encodings, which are Qt's.
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$(ls "$top"/src/listing/*.cpp | grep -v /textencoding.cpp)" \
        "$top/src/platform/datafiles.cpp" "$top/src/document/nametablefiles.cpp" "$top/tests/common/songcheck.cpp" \
        "$top/tests/common/testsources.cpp" "$top/fuzz/inputcheck.cpp" "$top/fuzz/repaircheck.cpp" \
        "$top/fuzz/fuzz_repair.cpp" ;;
    edits)
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$top"/src/listing/*.cpp "$top"/src/edits/*.cpp \
        "$top"/src/transforms/*.cpp "$top"/src/document/*.cpp "$top"/src/platform/*.cpp \
        "$top/tests/common/songcheck.cpp" "$top/tests/common/testsources.cpp" "$top/fuzz/inputcheck.cpp" \
        "$top/fuzz/editcheck.cpp" "$top/fuzz/fuzz_edits.cpp" ;;
    assemble)
      # The listing without its encodings, which are Qt's.
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$(ls "$top"/src/listing/*.cpp | grep -v /textencoding.cpp)" \
        "$top"/src/textform/*.cpp \
        "$top/src/platform/datafiles.cpp" "$top/src/document/nametablefiles.cpp" "$top/tests/common/songcheck.cpp" \
        "$top/tests/common/testsources.cpp" "$top/fuzz/inputcheck.cpp" "$top/fuzz/textcheck.cpp" \
        "$top/fuzz/fuzz_assemble.cpp" ;;
    *) echo "unknown fuzz target: $target (reader, repair, edits or assemble)" >&2; return 1 ;;
  esac
}

# Builds target $2 into folder $3 with the extra clang flags after it, unless
# the binary is newer than every source and header; prints the binary's path.
fuzz_build() {
  local top=$1 target=$2 out=$3
  shift 3
  local binary="$out/fuzz_$target"
  local sources
  sources=$(fuzz_sources "$top" "$target")
  local includes=() dir
  for dir in model smf listing edits transforms document platform textform; do
    includes+=("-I$top/src/$dir")
  done
  includes+=("-I$top/tests/common" "-I$top/fuzz")
  local qt=()
  [ "$target" = edits ] && read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core Qt6Gui) -fPIC"
  # The reader's windows and image shrink to a few bytes, so that short inputs
  # reach the paths of long tracks.
  local limits=()
  [ "$target" = reader ] && limits=(-DBRONTAVEL_SMALL_READ_LIMITS)
  # shellcheck disable=SC2086
  local newest
  newest=$(ls -t $sources "$top"/src/*/*.h "$top"/fuzz/*.h "$top"/tests/common/songcheck.h "$top"/tests/common/testsources.h "$top/fuzz/targets.sh" | head -1)
  mkdir -p "$out"
  if [ ! -x "$binary" ] || [ "$newest" -nt "$binary" ]; then
    echo "Building $binary" >&2
    # shellcheck disable=SC2086
    clang++ -std=c++20 -Wall -Wextra -Wpedantic "$@" "${includes[@]}" "${limits[@]}" -DBRONTAVEL_SOURCE_DIR="\"$top\"" \
      $sources "${qt[@]}" -o "$binary" >&2
  fi
  echo "$binary"
}

# The seed folders of target $2 that exist.
fuzz_seeds() {
  local top=$1 target=$2 dir
  local dirs=("$top/fuzz/seeds/$target")
  if [ "$target" = reader ] || [ "$target" = repair ]; then
    dirs+=("$top/tests/data/corpus" "$top/tests/data/fuzz")
  elif [ "$target" = assemble ]; then
    dirs+=("$top/tests/data/fuzz/assemble" "$top/tests/data/corpus" "$top/fuzz/seeds/reader")
  else
    dirs+=("$top/tests/data/fuzz/edits")
  fi
  for dir in "${dirs[@]}"; do
    [ -d "$dir" ] && echo "$dir"
  done
}
