# Two commands for a fresh machine; everything else lives in scripts/ and CMakePresets.json.
.PHONY: run test windows deps build

run:
	scripts/run

test:
	scripts/test

windows:
	scripts/package-windows

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $$(nproc)
