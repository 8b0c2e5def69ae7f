#!/usr/bin/env bash
# Builds the browser build's native dependencies for wasm with Debian's
# emscripten: SDL2, Bullet, SQLite, Dear ImGui, meshoptimizer and GoogleTest from Debian's own
# source packages (the versions the host's -dev packages have); the single-header
# ones (fmt, spdlog, nlohmann-json, stb, tinygltf) from the host's packages.
#
# Everything goes to a cache folder outside the work tree, keyed by those
# versions, emcc's and this script's, so a second run takes a second:
#   ${LONGSHOT_WEB_CACHE:-~/.cache/longshot-web}/<key>/
#     prefix/             include/ and lib/ of the built dependencies
#     emcache/            emscripten's own cache (seeded from Debian's prebuilt one)
#     emscripten.config   emscripten's config for it (cache not frozen)
# Prints that folder on its last line of output.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root=${LONGSHOT_WEB_CACHE:-$HOME/.cache/longshot-web}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

log() { echo "web/deps: $*" >&2; }

# The source package of each binary package, at the host's version.
sources=()
for pkg in libsdl2-dev libbullet-dev libsqlite3-dev libimgui-dev libmeshoptimizer-dev googletest; do
  src=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$pkg" 2>/dev/null) ||
    { log "$pkg is not installed (scripts/setup installs it)"; exit 1; }
  sources+=("$src")
done
headers=$(dpkg-query -W -f='${Package}=${Version}\n' libfmt-dev libspdlog-dev nlohmann-json3-dev libstb-dev \
          libtinygltf-dev) || { log "a header package is missing (scripts/setup installs them)"; exit 1; }
emcc_version=$(emcc --version | head -n1)
key=$( { printf '%s\n' "${sources[@]}" "$headers" "$emcc_version"; cat "$0"; } | sha256sum | cut -c1-16)
dir=$cache_root/$key
if [ -f "$dir/done" ]; then
  echo "$dir"
  exit 0
fi

log "building ${sources[*]} for wasm into $dir (takes minutes, once)"
rm -rf "$dir.partial"
mkdir -p "$dir.partial"
work=$dir.partial
prefix=$work/prefix
mkdir -p "$prefix/include" "$prefix/lib" "$work/src" "$work/build"

# Emscripten: its own config with the cache unfrozen and in our folder. Debian's
# prebuilt system libraries seed the cache so they are not built again.
cp -a /usr/share/emscripten/cache "$work/emcache"
{ sed -e "s|^FROZEN_CACHE = .*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten
  printf "\nCACHE = '%s'\n" "$dir/emcache"; } > "$work/emscripten.config"
# The paths inside name the final folder; while building, point at the partial one.
export EM_CONFIG=$work/emscripten.config EM_CACHE=$work/emcache

# A private apt configuration with the deb-src line for the archive apt already
# uses, so the system's sources stay as they are.
archive=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
          awk '/^deb / { print $2; exit }' /etc/apt/sources.list)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src $archive $suite main" > "$apt_dir/sources.list"
apt_opts=(-o APT::Sandbox::User="$(id -un)" -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
apt-get "${apt_opts[@]}" -qq update
(cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "${sources[@]}" >/dev/null)

srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n1; }

cmake_build() {  # <name> <source folder> <cmake options...>
  local name=$1 src=$2; shift 2
  emcmake cmake -S "$src" -B "$work/build/$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/build/$name.log" 2>&1 ||
    { tail -n 30 "$work/build/$name.log" >&2; exit 1; }
  cmake --build "$work/build/$name" -j"$jobs" >>"$work/build/$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/build/$name.log" 2>&1 ||
    { tail -n 30 "$work/build/$name.log" >&2; exit 1; }
  log "$name done"
}

build_bullet() {
  cmake_build bullet "$(srcdir 'bullet*')" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF
}

build_meshoptimizer() {
  cmake_build meshoptimizer "$(srcdir 'meshoptimizer*')" -DMESHOPT_BUILD_SHARED_LIBS=OFF -DMESHOPT_BUILD_DEMO=OFF \
    -DMESHOPT_BUILD_GLTFPACK=OFF
}

build_sdl() {
  cmake_build sdl2 "$(srcdir 'libsdl2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}

build_gtest() {
  cmake_build googletest "$(srcdir 'googletest*')" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS=-fexceptions  # the tests throw and catch, as the engine does
}

build_sqlite() {
  # The amalgamation is made on the host (it needs tclsh), then compiled for wasm.
  local src b=$work/build/sqlite
  src=$(srcdir 'sqlite3*')
  mkdir -p "$b"
  (cd "$b" && "$src/configure" >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1) ||
    { log "sqlite amalgamation failed"; exit 1; }
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  log "sqlite done"
}

build_imgui() {
  # Dear ImGui with the SDL2 and OpenGL ES 3 backends, as Debian's libimgui.a has
  # them for the desktop; stb's readers and writers beside it.
  local src b=$work/build/imgui o
  src=$(srcdir 'imgui*')
  mkdir -p "$b" "$prefix/include/imgui/backends"
  for f in "$src"/imgui*.cpp "$src/backends/imgui_impl_sdl.cpp" "$src/backends/imgui_impl_opengl3.cpp"; do
    o=$b/$(basename "$f" .cpp).o
    em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -isystem "$prefix/include/SDL2" -c "$f" -o "$o" &
  done
  wait
  emar rcs "$prefix/lib/libimgui.a" "$b"/*.o
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  log "imgui done"
}

copy_headers() {
  cp -r /usr/include/fmt /usr/include/spdlog /usr/include/nlohmann /usr/include/stb /usr/include/tiny_gltf.h \
    "$prefix/include/"
  # Debian builds the implementations of stb and tinygltf into libraries; so do we.
  local b=$work/build/single-header
  mkdir -p "$b" "$prefix/lib/pkgconfig"
  # One object per library, so a program that has its own stb_image takes only the others.
  printf '%s\n' '#define STB_IMAGE_IMPLEMENTATION' '#include <stb_image.h>' > "$b/stb_image.c"
  printf '%s\n' '#define STB_IMAGE_WRITE_IMPLEMENTATION' '#include <stb_image_write.h>' > "$b/stb_image_write.c"
  printf '%s\n' '#include <stb_vorbis.h>' > "$b/stb_vorbis.c"
  printf '%s\n' '#define TINYGLTF_IMPLEMENTATION' '#include <tiny_gltf.h>' > "$b/tinygltf.cpp"
  for lib in stb_image stb_image_write stb_vorbis; do
    emcc -O2 -I"$prefix/include/stb" -c "$b/$lib.c" -o "$b/$lib.o"
  done
  em++ -O2 -std=c++17 -fexceptions -I"$prefix/include" -I"$prefix/include/stb" -c "$b/tinygltf.cpp" -o "$b/tinygltf.o"
  emar rcs "$prefix/lib/libstb.a" "$b/stb_image.o" "$b/stb_image_write.o" "$b/stb_vorbis.o"
  emar rcs "$prefix/lib/libtinygltf.a" "$b/tinygltf.o"
  cat > "$prefix/lib/pkgconfig/tinygltf.pc" <<PC
prefix=$dir/prefix
Name: TinyGLTF
Description: glTF loader and saver library
Version: $(dpkg-query -W -f='${Version}' libtinygltf-dev | sed 's/[+~].*//')
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -ltinygltf
PC
}

# SDL's configure links every check and is the slowest; the rest run beside it.
copy_headers
build_sdl &
sdl=$!
build_bullet
build_sqlite
build_meshoptimizer
build_gtest
wait "$sdl"
build_imgui

# Move into place: the config and the cache name the final folder.
rm -rf "$work/src" "$work/build" "$dir"
mv "$work" "$dir"
touch "$dir/done"
log "done"
echo "$dir"
