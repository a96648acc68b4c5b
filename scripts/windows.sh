#!/usr/bin/env bash
# Builds Vokabix2 for 64-bit Windows on Debian 12 (as root) and proves it under
# Wine: Qt from Debian's own qt6-base source, cross-built once per machine into
# a cache folder; then the programs and tests, and with CPack the portable zip
# and the setup (packaging/windows/); the proof runs them under Wine.
#
#   scripts/windows.sh               # every step
#   scripts/windows.sh qt build      # only some steps: packages qt build pack prove
#   VOKABIX_WINDOWS_CACHE=/path scripts/windows.sh
#   VOKABIX_JOBS=1 scripts/windows.sh
#
# Ends with dist/Vokabix2-<version>-windows.zip and dist/Vokabix2-<version>-setup.exe
# in the build folder (the version is the one of project() in CMakeLists.txt);
# says what each step does, and stops at the first step that fails, naming it.
set -euo pipefail
shopt -s nullglob
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VOKABIX_WINDOWS_CACHE:-/var/cache/vokabix2-windows}
build=${VOKABIX_WINDOWS_BUILD:-$root/build-windows}
triple=x86_64-w64-mingw32
qtversion=6.4.2
qt=$cache/qt-$qtversion-$triple  # the installed cross-built Qt
jobs=${VOKABIX_JOBS:-$(nproc)}
# Every heavy command runs at the lowest priority: the machine is shared.
nice=(nice -n 19)
step=start

say() { printf '%s windows.sh: %s\n' "$(date +%T)" "$*"; }
fail() {
  say "FAILED in step $step: $*" >&2
  trap - EXIT
  exit 1
}
# A command that stops the script without a word of its own: the step is named.
trap 'rc=$?; ((rc == 0)) || say "FAILED in step $step: a command ended with exit code $rc (its output is above)" >&2' EXIT
# The first line of a command's output; the command still reads to its end.
first_line() { "$@" | sed -n 1p; }

step_packages() {
  local list=$root/scripts/windows-packages.txt pkgs=() missing=() pkg
  [[ -f $list ]] || fail "no $list"
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] || pkgs+=("$pkg")
  done <"$list"
  for pkg in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  # Qt's source comes from the source index of the same Debian release: the
  # machine's own entries, as source entries, in a file of their own so that
  # the binary entries stay untouched.
  local srclist=/etc/apt/sources.list.d/vokabix2-windows-src.sources
  if [[ ! -s $srclist ]]; then
    say "enabling the source index of this machine's Debian entries in $srclist"
    "$root/scripts/debian-sources.sh" deb-src >"$srclist.new" || fail "reading this machine's apt entries"
    mv "$srclist.new" "$srclist"
    cat "$srclist"
    apt-get update -qq || fail "apt-get update with $srclist"
  fi
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    apt-get update -qq || fail "apt-get update"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
      fail "installing ${missing[*]}"
  else
    say "the packages of $list are installed"
  fi
  say "installing the packages of the Linux build (scripts/install-deps.sh), for comparing outputs"
  "$root/scripts/install-deps.sh" || fail "scripts/install-deps.sh"
  first_line $triple-g++-posix --version
  wine --version
  makensis -VERSION && echo
}

# Replaces text in a file of Qt's source and checks that it took. A file that
# holds the new text already is left as it is, so a rerun passes.
patch_qt() {
  local file=$1 old=$2 new=$3 rc=0
  [[ -f $file ]] || fail "patching Qt: there is no $file"
  OLD=$old NEW=$new perl -e '
    my $f = shift;
    open my $in, "<", $f or die "$f: $!\n";
    my $t = do { local $/; <$in> };
    close $in;
    exit 10 if index($t, $ENV{NEW}) >= 0;
    $t =~ s/^\Q$ENV{OLD}\E$/$ENV{NEW}/mg or exit 3;
    open my $out, ">", $f or die "$f: $!\n";
    print $out $t;
    close $out or die "$f: $!\n";
    open $in, "<", $f or die "$f: $!\n";
    $t = do { local $/; <$in> };
    exit(index($t, $ENV{NEW}) >= 0 ? 0 : 4);' "$file" || rc=$?
  case $rc in
    0) say "patched $file" ;;
    10) say "patched already: $file" ;;
    *) fail "patching Qt: $file does not hold the expected line \"${old%%$'\n'*}\" (or it did not change)" ;;
  esac
}

step_qt() {
  if [[ -f $qt/lib/cmake/Qt6/Qt6Config.cmake && -f $qt/.complete ]]; then
    say "Qt $qtversion for Windows is in $qt already ($(cat "$qt/.complete"))"
    return
  fi
  mkdir -p "$cache" || fail "making $cache"
  # The source counts as there once it has been unpacked to the end.
  local srcs=("$cache/source/qt6-base-$qtversion"*/) src
  if [[ ! -f $cache/source/.unpacked || ${#srcs[@]} -ne 1 ]]; then
    # The same Debian revision as the installed host Qt, whose tools build it.
    local revision
    revision=$(dpkg-query -W -f='${Version}' qt6-base-dev) || fail "qt6-base-dev is not installed (step packages)"
    [[ $revision == "$qtversion"* ]] || fail "the host Qt is $revision, not $qtversion"
    say "fetching Debian's source package qt6-base=$revision into $cache/source"
    rm -rf "$cache/source" && mkdir -p "$cache/source"
    (cd "$cache/source" && apt-get source -qq "qt6-base=$revision") >"$cache/qt-source.log" 2>&1 ||
      fail "apt-get source qt6-base=$revision, see $cache/qt-source.log"
    srcs=("$cache/source/qt6-base-$qtversion"*/)
    ((${#srcs[@]} == 1)) || fail "apt-get source qt6-base gave ${#srcs[@]} folders in $cache/source"
    touch "$cache/source/.unpacked"
  fi
  src=${srcs[0]%/}
  say "changing five files of Qt's source in $src"
  # Qt 6.4.2 builds its DirectWrite font engine and font database only with
  # Direct2D, which is off here, yet PrintSupport and the Windows platform
  # plugin call them whenever DirectWrite is on, and their link fails: those
  # calls get the same condition as the code they call.
  patch_qt "$src/src/printsupport/platform/windows/qprintengine_win.cpp" \
    '#if QT_CONFIG(directwrite)' '#if QT_CONFIG(directwrite) && QT_CONFIG(direct2d)'
  patch_qt "$src/src/plugins/platforms/windows/qwindowsintegration.cpp" \
    '#if QT_CONFIG(directwrite3)' '#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)'
  # Debian's source leaves out the Wacom tablet header (wintab.h, not free):
  # the Windows platform plugin is built without that tablet interface.
  patch_qt "$src/src/plugins/platforms/windows/CMakeLists.txt" \
    'qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent' \
    'qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent AND EXISTS ${QtBase_SOURCE_DIR}/src/3rdparty/wintab/wintab.h'
  patch_qt "$src/src/plugins/platforms/windows/qwindowscontext.cpp" \
    '#if QT_CONFIG(tabletevent)' '#if QT_CONFIG(tabletevent) && __has_include(<wintab.h>)'
  patch_qt "$src/src/plugins/platforms/windows/qwindowspointerhandler.cpp" \
    $'#if QT_CONFIG(tabletevent)\n#  include "qwindowstabletsupport.h"' \
    $'#if QT_CONFIG(tabletevent) && __has_include(<wintab.h>)\n#  include "qwindowstabletsupport.h"'
  say "configuring Qt (log $cache/qt-configure.log)"
  local qtbuild=$cache/qt-build
  mkdir -p "$qtbuild"
  # Only what the programs load: Core, Gui, Widgets, PrintSupport,
  # Concurrent, Test and the Windows platform and style plugins.
  "${nice[@]}" cmake -S "$src" -B "$qtbuild" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_concurrent=ON \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
    -DFEATURE_zstd=OFF -DFEATURE_ico=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF \
    >"$cache/qt-configure.log" 2>&1 ||
    fail "configuring Qt, see $cache/qt-configure.log"
  say "building Qt (-j$jobs, log $cache/qt-build.log)"
  local t0=$SECONDS
  "${nice[@]}" cmake --build "$qtbuild" --parallel "$jobs" >"$cache/qt-build.log" 2>&1 ||
    fail "building Qt, see $cache/qt-build.log"
  "${nice[@]}" cmake --install "$qtbuild" >"$cache/qt-install.log" 2>&1 ||
    fail "installing Qt, see $cache/qt-install.log"
  echo "built in $((SECONDS - t0)) s on $(nproc) cores, $(date -u +%F)" >"$qt/.complete"
  say "Qt for Windows installed in $qt ($(cat "$qt/.complete"))"
}

# The programs and the tests that run under Wine, and beside them a Linux
# build of the list command and the word file makers to compare with.
programs=(vokabix2 seitenimport vokabix2-liste vokabix2-wortlisten vokabix2-verlauf)
tests=(tst_records tst_settings tst_filechange tst_wordstore tst_wordmerge
  tst_listreader tst_listcommand tst_wordlistswindow
  tst_answercheck tst_articlestriking tst_bracketsources tst_alternativeset tst_answerjudge)

step_build() {
  [[ -f $qt/.complete ]] || fail "Qt for Windows is missing in $qt: run the step qt first"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  say "configuring the Windows build in $build/windows (log $build/windows-configure.log)"
  mkdir -p "$build"
  "${nice[@]}" cmake -S "$root" -B "$build/windows" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVOKABIX_BENCH=OFF >"$build/windows-configure.log" 2>&1 ||
    fail "configuring the Windows build, see $build/windows-configure.log"
  say "building ${programs[*]} and the tests for Windows"
  "${nice[@]}" cmake --build "$build/windows" --parallel "$jobs" --target "${programs[@]}" "${tests[@]}" writeback_child ||
    fail "building for Windows"
  say "building the Linux list command and word file makers in $build/linux"
  "${nice[@]}" cmake -S "$root" -B "$build/linux" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DVOKABIX_BENCH=OFF >"$build/linux-configure.log" 2>&1 ||
    fail "configuring the Linux build, see $build/linux-configure.log"
  "${nice[@]}" cmake --build "$build/linux" --parallel "$jobs" --target vokabix2-liste generate_words sample_words ||
    fail "building for Linux"
  local p
  for p in "${programs[@]}"; do
    file "$build/windows/$(exe_path "$p")"
  done
}

# Where a program lies in the Windows build: all in one folder.
exe_path() { echo "bin/$1.exe"; }

# Where the DLLs the tests load come from: Qt, then the compiler's runtime.
dll_dirs() {
  echo "$qt/bin"
  local dll
  for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dirname "$($triple-g++-posix -print-file-name=$dll)"
  done
}

# The downloads, as CPack names them after the project's version.
download() {
  local found=("$build/dist"/Vokabix2-*-"$1")
  ((${#found[@]} == 1)) || fail "not one $1 in $build/dist: run the step pack"
  echo "${found[0]}"
}

step_pack() {
  local dist=$build/dist
  [[ -f $build/windows/CPackConfig.cmake ]] || fail "no Windows build in $build/windows: run the step build first"
  rm -rf "$dist" && mkdir -p "$dist"
  say "installing into the zip's folder and the setup with CPack (ZIP, NSIS; log $build/cpack.log)"
  "${nice[@]}" cpack --config "$build/windows/CPackConfig.cmake" -B "$dist" >"$build/cpack.log" 2>&1 ||
    fail "cpack, see $build/cpack.log"
  local zip setup
  zip=$(download windows.zip)
  setup=$(download setup.exe)
  unzip -Z1 "$zip"
  unzip -l "$zip" | tail -n 1
  ls -l "$zip" "$setup"
}
# The proof runs on a virtual X display, in a fresh Wine prefix whose user
# folder has an umlaut, an "ß" and a blank in its name.
step_prove() {
  download setup.exe >/dev/null
  local work
  work=$(mktemp -d /tmp/vokabix2-wine.XXXXXX)
  # -a picks a free display number.
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" prove-on-display "$work" || {
    rm -rf -- "$work"
    fail "the proof under Wine"
  }
  rm -rf -- "$work"
}

step_prove-on-display() {
  local work=$1 t0 setup zip
  setup=$(download setup.exe)
  zip=$(download windows.zip)
  export WINEARCH=win64 WINEPREFIX=$work/prefix WINEDEBUG=-all USER="Schüler Weiß"
  # No downloads of Mono or Gecko: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset QT_QPA_PLATFORM # Qt's Windows platform draws on Wine's display
  local profile="$WINEPREFIX/drive_c/users/$USER"
  local winprofile="C:\\users\\$USER"
  trap 'wineserver -k 2>/dev/null || true' EXIT

  t0=$(date +%s)
  "${nice[@]}" wineboot -i 2>/dev/null
  wineserver -w
  [[ -d $profile ]] || fail "Wine made no user folder $profile"
  # Wine finds no Windows font of its own here: its Tahoma (Debian's
  # fonts-wine) goes where Windows keeps its fonts, so the windows show the
  # dialog font they show on Windows instead of a serif stand-in.
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  say "fresh Wine prefix with the user folder \"$winprofile\" ($(($(date +%s) - t0)) s)"

  t0=$(date +%s)
  "${nice[@]}" wine "$setup" /S
  wineserver -w
  local appdir="$profile/AppData/Local/Programs/Vokabix2"
  local menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vokabix2"
  local vocab="$profile/Documents/Vokabix2"
  local f
  for f in vokabix2.exe seitenimport.exe vokabix2-liste.exe vokabix2-wortlisten.exe vokabix2-verlauf.exe \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll LIESMICH.txt vokabix2.ico Deinstallieren.exe; do
    [[ -f $appdir/$f ]] || fail "the setup did not install $f"
  done
  [[ -d $vocab ]] || fail "the setup did not make the vocabulary folder"
  for f in Vokabix2 Seitenimport Wortlisten Lernverlauf; do
    [[ -f $menu/$f.lnk ]] || fail "no start-menu entry $f"
    # A shortcut keeps its working folder as UTF-16 text.
    [[ $(hex <"$menu/$f.lnk") == *"$(printf '%s' "$winprofile\\Documents\\Vokabix2" | iconv -t UTF-16LE | hex)"* ]] ||
      fail "the start-menu entry $f does not start in Documents\\Vokabix2"
  done
  say "silent setup: $(find "$appdir" -type f | wc -l) files in $appdir, start-menu entries start in $winprofile\\Documents\\Vokabix2 ($(($(date +%s) - t0)) s)"

  # The tests find Qt and the runtime through WINEPATH; their temporary
  # folders lie in a folder with an umlaut, an "ß" and a blank.
  local dirs=() d
  while read -r d; do dirs+=("Z:${d//\//\\}"); done < <(dll_dirs)
  local temp="$work/Prüfung Weiß"
  mkdir -p "$temp"
  local test failed=()
  for test in "${tests[@]}"; do
    t0=$(date +%s)
    # Wine passes no console output through here: the result goes to a file.
    if WINEPATH=$(IFS=';'; echo "${dirs[*]}") QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins" \
      TEMP="Z:${temp//\//\\}" TMP="Z:${temp//\//\\}" \
      timeout 1200 "${nice[@]}" wine "$build/windows/$(exe_path "$test")" -o "Z:${work//\//\\}\\$test.log,txt" \
      >"$work/$test.out" 2>&1; then
      say "$(grep -E '^Totals:' "$work/$test.log") $test under Wine ($(($(date +%s) - t0)) s)"
      grep -a '^QINFO' "$work/$test.log" | sed 's/^QINFO *: /    /' || true # what a test reports, such as the crash test's kills
    else
      grep -a -m 40 -A 3 -E '^(FAIL|QWARN|QFATAL)' "$work/$test.log" || true
      say "FAILED $test under Wine: $(grep -E '^Totals:' "$work/$test.log" || tail -n 3 "$work/$test.log")"
      failed+=("$test")
    fi
  done
  ((${#failed[@]} == 0)) || fail "tests failed under Wine: ${failed[*]}"

  t0=$(date +%s)
  "$build/linux/tools/generate_words" "$vocab/vokabix2.dat" 100000 >/dev/null
  local before
  before=$(sha256sum <"$vocab/vokabix2.dat")
  # Started as the start-menu entry starts it, in its working folder.
  wine start /unix "$menu/Vokabix2.lnk"
  local id="" tries=0
  while [[ -z $id ]] && ((tries < 600)); do
    id=$(first_line xdotool search --onlyvisible --name '^Vokabix 2$' 2>/dev/null) || true
    sleep 0.1
    tries=$((tries + 1))
  done
  [[ -n $id ]] || fail "the trainer's main window did not appear within 60 s"
  say "the installed trainer shows its main window on 100000 words after $(($(date +%s) - t0)) s"
  sleep 2 # let it paint
  # Into the build folder: the README's picture is replaced by hand when it should change.
  import -window root -crop "$(window_box "$id" 40)" +repage "$build/windows-main-window.png"
  say "screenshot: $build/windows-main-window.png"
  # Esc closes the main window, which ends the trainer and writes its settings.
  xdotool windowactivate --sync "$id" key Escape 2>/dev/null || xdotool key --window "$id" Escape
  tries=0
  while xdotool search --onlyvisible --name '^Vokabix 2$' >/dev/null 2>&1 && ((tries < 300)); do
    sleep 0.1
    tries=$((tries + 1))
  done
  wineserver -w
  [[ $(stat -c %s "$vocab/Vokabix2.ini") == 16 ]] || fail "the trainer wrote no settings file"
  [[ $(sha256sum <"$vocab/vokabix2.dat") == "$before" ]] || fail "the trainer changed the word file"
  say "the trainer ended on Esc, wrote Vokabix2.ini and left the 100000 words untouched"

  t0=$(date +%s)
  local sample=$work/sample
  mkdir -p "$sample"
  "$build/linux/packaging/sample_words" "$sample" >/dev/null
  (cd "$sample" && "$build/linux/lists/vokabix2-liste" export --progress -o linux.csv &&
    "$build/linux/lists/vokabix2-liste" export --page 12 --separator tab -o linux-12.tsv)
  (cd "$sample" && wine "$appdir/vokabix2-liste.exe" export --progress -o windows.csv &&
    wine "$appdir/vokabix2-liste.exe" export --page 12 --separator tab -o windows-12.tsv)
  cmp "$sample/linux.csv" "$sample/windows.csv" || fail "export differs between Linux and Windows"
  cmp "$sample/linux-12.tsv" "$sample/windows-12.tsv" || fail "export --page 12 differs"
  (cd "$vocab" && "$build/linux/lists/vokabix2-liste" export --progress -o "$work/linux-100000.csv" &&
    wine "$appdir/vokabix2-liste.exe" export --progress -o "Z:${work//\//\\}\\windows-100000.csv")
  cmp "$work/linux-100000.csv" "$work/windows-100000.csv" || fail "export of 100000 words differs"
  # The portable zip, unpacked as onto a stick: its programs find all they load beside them.
  local stick="$work/USB-Stick Ü"
  mkdir -p "$stick" && unzip -q "$zip" -d "$stick"
  (cd "$sample" && wine "$stick/$(basename "$zip" .zip)/vokabix2-liste.exe" export --progress -o zip.csv)
  cmp "$sample/linux.csv" "$sample/zip.csv" || fail "the zip's vokabix2-liste.exe exports otherwise"
  say "vokabix2-liste.exe export = Linux export byte for byte (installed and from the unpacked zip): sample $(stat -c %s "$sample/linux.csv") bytes, page 12 $(stat -c %s "$sample/linux-12.tsv") bytes, 100000 words $(stat -c %s "$work/linux-100000.csv") bytes ($(($(date +%s) - t0)) s)"

  t0=$(date +%s)
  wine "$appdir/Deinstallieren.exe" /S
  wineserver -w
  local tries=0
  while [[ -e $appdir/vokabix2.exe ]] && ((tries < 100)); do
    sleep 0.3
    tries=$((tries + 1))
  done
  [[ ! -e $appdir ]] || fail "the uninstaller left $(find "$appdir" | sed -n 1,5p)"
  [[ ! -e $menu ]] || fail "the uninstaller left the start-menu entries"
  [[ $(sha256sum <"$vocab/vokabix2.dat") == "$before" && -f $vocab/Vokabix2.ini ]] ||
    fail "the uninstaller touched the vocabulary folder"
  say "uninstalled: programs and start-menu entries gone, Documents\\Vokabix2 kept ($(($(date +%s) - t0)) s)"
}

hex() { od -An -tx1 -v | tr -d ' \n'; }

# The X geometry of a window with a margin, for ImageMagick's -crop.
window_box() {
  local id=$1 margin=$2 X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$((WIDTH + 2 * margin))x$((HEIGHT + 2 * margin))+$((X > margin ? X - margin : 0))+$((Y > margin ? Y - margin : 0))"
}

[[ $(id -u) -eq 0 ]] || fail "run as root (it installs Debian packages)"
if [[ ${1:-} == prove-on-display ]]; then # the proof's second half, under xvfb-run
  step=prove
  step_prove-on-display "$2"
  exit
fi
steps=("$@")
((${#steps[@]})) || steps=(packages qt build pack prove)
for step in "${steps[@]}"; do
  declare -F "step_$step" >/dev/null || fail "unknown step $step (packages qt build pack prove)"
done
total=$(date +%s)
for step in "${steps[@]}"; do
  say "== step $step"
  t=$(date +%s)
  "step_$step"
  say "== step $step passed in $(($(date +%s) - t)) s"
done
step=end
say "all done in $(($(date +%s) - total)) s"
