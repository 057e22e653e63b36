# Entry points of the project; see README.md.
.PHONY: all demo test bench install dist assets screenshots windows clean

# Build everything (plug-in bundle, tools, tests, benchmarks) in build/release.
all:
	scripts/install-deps.sh
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/release -j$$(nproc)

# The main job: build the plug-in and render the demo through it into out/.
demo:
	scripts/demo.sh

# Every test, the sanitizer runs included.
test:
	scripts/test.sh

# Benchmarks (not run by `make test`).
bench: all
	@for b in build/release/bench/*_bench; do echo "== $$b"; "$$b" || exit 1; done

# Builds only the plug-in bundle (build/release/Vellox.vst3) and copies it into the user's
# VST3 folder (~/.vst3 on Linux), saying where it went.
install:
	scripts/install-deps.sh
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/release -j$$(nproc) --target Vellox
	cmake --install build/release

# The release files of the version in CMakeLists.txt, into dist/: the Linux archive, the
# Windows archive, the Debian package and SHA256SUMS. Refuses a version that CHANGELOG.md does
# not describe. Two runs from the same commit write the same bytes.
dist:
	scripts/dist.sh

# The Windows bundle, cross-built with MinGW-w64: build/windows/Vellox.vst3, whose DLL is
# Contents/x86_64-win/Vellox.vst3. `make test` also runs its tests under Wine.
windows:
	scripts/install-deps.sh
	cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  $$([ -f build/windows/CMakeCache.txt ] || echo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake) >/dev/null
	cmake --build build/windows -j$$(nproc) --target Vellox

# The editor's pictures, drawn from the layout, into out/assets/ for a person to look at
# (with preview.png, the whole editor drawn with them).
assets:
	scripts/install-deps.sh
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/release -j$$(nproc) --target vellox-assets
	build/release/tools/vellox-assets/vellox-assets --preview out/assets
	@echo "Pictures in out/assets/"

# Refreshes the editor's pictures in docs/ that the README shows (commit them afterwards).
screenshots:
	scripts/install-deps.sh
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/release -j$$(nproc) --target vellox-shot
	scripts/screenshots.sh build/release docs

clean:
	rm -rf build out dist
