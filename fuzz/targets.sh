# The sources and flags of the two fuzz targets, for fuzz/run and fuzz/coverage.
# reader: arbitrary bytes through the reader, the listing and the writer.
# edits: a song and a script of commands through the document, as the window runs them.

# Prints the sources of target $1.
fuzz_sources() {
  local top=$1 target=$2
  case "$target" in
    reader)
      # The listing without its encodings, which are Qt's.
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$(ls "$top"/src/listing/*.cpp | grep -v /textencoding.cpp)" \
        "$top/src/platform/datafiles.cpp" "$top/src/document/nametablefiles.cpp" "$top/tests/common/songcheck.cpp" \
        "$top/fuzz/inputcheck.cpp" "$top/fuzz/fuzz_reader.cpp" ;;
    edits)
      echo "$top"/src/model/*.cpp "$top"/src/smf/*.cpp "$top"/src/listing/*.cpp "$top"/src/edits/*.cpp \
        "$top"/src/transforms/*.cpp "$top"/src/document/*.cpp "$top"/src/platform/*.cpp \
        "$top/tests/common/songcheck.cpp" "$top/fuzz/inputcheck.cpp" "$top/fuzz/editcheck.cpp" "$top/fuzz/fuzz_edits.cpp" ;;
    *) echo "unknown fuzz target: $target (reader or edits)" >&2; return 1 ;;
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
  for dir in model smf listing edits transforms document platform; do
    includes+=("-I$top/src/$dir")
  done
  includes+=("-I$top/tests/common" "-I$top/fuzz")
  local qt=()
  [ "$target" = edits ] && read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core Qt6Gui) -fPIC"
  # shellcheck disable=SC2086
  local newest
  newest=$(ls -t $sources "$top"/src/*/*.h "$top"/fuzz/*.h "$top"/tests/common/songcheck.h "$top/fuzz/targets.sh" | head -1)
  mkdir -p "$out"
  if [ ! -x "$binary" ] || [ "$newest" -nt "$binary" ]; then
    echo "Building $binary" >&2
    # shellcheck disable=SC2086
    clang++ -std=c++20 -Wall -Wextra -Wpedantic "$@" "${includes[@]}" -DBRONTAVEL_SOURCE_DIR="\"$top\"" \
      $sources "${qt[@]}" -o "$binary" >&2
  fi
  echo "$binary"
}

# The seed folders of target $2 that exist.
fuzz_seeds() {
  local top=$1 target=$2 dir
  local dirs=("$top/fuzz/seeds/$target")
  if [ "$target" = reader ]; then
    dirs+=("$top/tests/data/corpus" "$top/tests/data/fuzz")
  else
    dirs+=("$top/tests/data/fuzz/edits")
  fi
  for dir in "${dirs[@]}"; do
    [ -d "$dir" ] && echo "$dir"
  done
}
