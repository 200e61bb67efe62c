# Two commands for a fresh machine; everything else lives in scripts/ and CMakePresets.json.
.PHONY: run test deps build

run:
	scripts/run

test:
	scripts/test

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $$(nproc)
