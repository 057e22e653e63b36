# Entry points of the project; see README.md.
.PHONY: all demo test bench install assets screenshots clean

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
	rm -rf build out
