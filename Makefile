# Thin wrappers over the CMake presets. Every target installs what it needs first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
SMOKE_FUZZ_SECONDS ?= 10

.PHONY: run build test fuzz fuzz-run bench tsan bootstrap clean figures

bootstrap:
	@scripts/bootstrap

# Every target holds its build folder's lock (scripts/lock-build): a second `make` on the same folder waits.
LOCK = scripts/lock-build

build: bootstrap
	@$(LOCK) build/dev sh -c 'cmake --preset dev >/dev/null && cmake --build --preset dev -j $(JOBS)'

# Builds everything and starts Brevora.
run: build
	@scripts/run-brevora build/dev

# One build with AddressSanitizer and UndefinedBehaviorSanitizer serves the tests and the fuzz targets: it builds,
# runs every test, then a short run of each fuzz target. Each phase prints its wall and CPU time.
test: bootstrap
	@$(LOCK) build/test sh -c 'cmake --preset test >/dev/null && \
	  scripts/timed build cmake --build --preset test -j $(JOBS) && \
	  scripts/timed tests ctest --preset test -j $(JOBS)'
	@$(MAKE) --no-print-directory fuzz-run SECONDS=$(SMOKE_FUZZ_SECONDS)

tsan: bootstrap
	@$(LOCK) build/tsan sh -c 'cmake --preset tsan >/dev/null && cmake --build --preset tsan -j $(JOBS) && \
	  ctest --preset tsan -j $(JOBS)'

fuzz: bootstrap
	@$(MAKE) --no-print-directory fuzz-run SECONDS=$(FUZZ_SECONDS)

# Runs the fuzz targets of the test build JOBS at a time.
fuzz-run:
	@$(LOCK) build/test sh -c 'cmake --preset test >/dev/null && cmake --build --preset test --target fuzzers -j $(JOBS) && \
	  scripts/timed fuzz scripts/run-fuzzers build/test $(SECONDS) $(JOBS)'

bench: bootstrap
	@$(LOCK) build/bench sh -c 'cmake --preset bench >/dev/null && cmake --build --preset bench -j $(JOBS) && \
	  scripts/run-benchmarks build/bench'

# Draws every exercise figure as the overlay shows it: build/figures/sheet-N.png, a row a figure, its still and
# 8 frames of its loop at 216 px (27 % of an 800-pixel-high screen), white on the overlay's dark backdrop.
figures: bootstrap
	@scripts/figures/contact-sheet 216 8

clean:
	rm -rf build
