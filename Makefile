# Entry points: make run, make test. Also make wasm, make dist, make bench.
SHELL := /bin/bash
.DEFAULT_GOAL := run
JOBS ?= 2

BUILD := build
WASM := $(BUILD)/wasm/engine.wasm
ENGINE_NATIVE := $(BUILD)/engine
HOST_BUILD := $(BUILD)/host
BATCH_BUILD := $(BUILD)/batch
DIST := frontend/dist
ENGINE_SOURCES := $(shell scripts/engine-sources.sh all)

.PHONY: run test bootstrap wasm dist engine host bench fuzz \
        fuzz-keep check check-full check-cpp check-frontend format \
        test-testdata test-engine test-sanitize test-fuzz test-abi test-frontend test-e2e test-host clean \
        batch test-batch soak web deb test-dist test-web test-deb

bootstrap:
	@scripts/bootstrap.sh

# ---- engine ------------------------------------------------------------------

wasm: bootstrap $(WASM)

$(WASM): $(ENGINE_SOURCES) scripts/build-wasm.sh scripts/engine-sources.sh
	@echo "==> engine: wasm module"
	@scripts/build-wasm.sh $@

engine: bootstrap
	@echo "==> engine: native library and tests"
	@cmake -S engine -B $(ENGINE_NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(ENGINE_NATIVE) -j$(JOBS)

FUZZ := $(BUILD)/fuzz/boundary_fuzz
FUZZ_SECONDS ?= 600
FUZZ_FLAGS := -rss_limit_mb=4096
# The committed inputs: a corpus that reaches the boundary's paths, and every crash ever found.
FUZZ_REPLAY := find engine/fuzz/corpus engine/fuzz/crashes -type f -not -name '*.md' -print0

$(FUZZ): $(ENGINE_SOURCES) engine/fuzz/boundary_fuzz.cpp scripts/build-fuzz.sh scripts/engine-sources.sh
	@echo "==> engine: fuzz target (libFuzzer, ASan, UBSan)"
	@scripts/build-fuzz.sh $@

# quorvel-batch's readers of untrusted files, one target each: the PNG and JPEG structure reader
# (with the decoders behind it) and the layout reader. Their committed corpora are in
# batch/fuzz/corpus/<target>/.
BATCH_FUZZ_TARGETS := image_file_fuzz layout_fuzz
BATCH_FUZZ := $(addprefix $(BUILD)/fuzz/,$(BATCH_FUZZ_TARGETS))
BATCH_FUZZ_SECONDS ?= 300

$(BATCH_FUZZ): $(BUILD)/fuzz/%: batch/fuzz/%.cpp $(wildcard batch/src/*.cpp batch/src/*.h) scripts/build-fuzz-batch.sh
	@echo "==> batch: fuzz target $* (libFuzzer, ASan, UBSan)"
	@scripts/build-fuzz-batch.sh $* $@

# Explores for FUZZ_SECONDS from the committed corpus, then each batch target for
# BATCH_FUZZ_SECONDS; what the engine's target finds stays in build/fuzz until `make fuzz-keep`
# adds it to engine/fuzz/, a batch target's crash inputs are left as build/fuzz/<target>-crash-*.
fuzz: bootstrap $(FUZZ) $(BATCH_FUZZ)
	@mkdir -p $(BUILD)/fuzz/corpus
	@$(FUZZ) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ_FLAGS) \
	  -artifact_prefix=$(BUILD)/fuzz/ $(BUILD)/fuzz/corpus engine/fuzz/corpus; status=$$?; \
	  for target in $(BATCH_FUZZ_TARGETS); do \
	    mkdir -p $(BUILD)/fuzz/$$target-corpus; \
	    $(BUILD)/fuzz/$$target -max_total_time=$(BATCH_FUZZ_SECONDS) -print_final_stats=1 $(FUZZ_FLAGS) \
	      -artifact_prefix=$(BUILD)/fuzz/$$target- $(BUILD)/fuzz/$$target-corpus \
	      batch/fuzz/corpus/$$target || status=1; \
	  done; \
	  echo "==> to keep new coverage and crash inputs in engine/fuzz/, run: make fuzz-keep"; exit $$status

fuzz-keep: $(FUZZ)
	@scripts/fuzz-keep.sh $(FUZZ)

# ---- interface ---------------------------------------------------------------

dist: wasm
	@echo "==> interface: vite build"
	@cd frontend && npm run --silent build

# ---- host --------------------------------------------------------------------

host: dist
	@echo "==> host: native executable"
	@cmake -S host -B $(HOST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_DIST=$(abspath $(DIST)) >/dev/null
	@cmake --build $(HOST_BUILD) -j$(JOBS)

# ---- command line: quorvel-batch, built beside the window executable -------------

batch: bootstrap
	@echo "==> batch: quorvel-batch command line"
	@cmake -S batch -B $(BATCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BATCH_BUILD) -j$(JOBS) --target quorvel-batch

run: host batch
	@echo "==> starting Quorvel"
	@$(HOST_BUILD)/quorvel

# ---- checks ------------------------------------------------------------------
# Formatting, static analysis and import cycles over engine, host and interface. `make test`
# runs it first; `make format` applies the formatting it asks for.

check: check-cpp check-frontend

# clang-tidy reads the compilation databases of the native builds, so they are configured here.
check-cpp: bootstrap
	@echo "==> check: clang-format and clang-tidy (engine, host, batch)"
	@cmake -S engine -B $(ENGINE_NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake -S host -B $(HOST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_DIST=$(abspath $(DIST)) >/dev/null
	@cmake -S batch -B $(BATCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@JOBS=$(JOBS) scripts/check-cpp.sh check $(ENGINE_NATIVE) $(HOST_BUILD) $(BATCH_BUILD)

# Tidies every C++ file again, trusting no earlier pass, and records the passes that `make check`
# on a fresh clone then skips (scripts/clang-tidy-passed.txt): run it before committing a change of
# many files, or of a header, which every file's pass depends on.
check-full: bootstrap
	@echo "==> check: clang-format and clang-tidy over every file (engine, host, batch)"
	@cmake -S engine -B $(ENGINE_NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake -S host -B $(HOST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_DIST=$(abspath $(DIST)) >/dev/null
	@cmake -S batch -B $(BATCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@JOBS=$(JOBS) scripts/check-cpp.sh check-full $(ENGINE_NATIVE) $(HOST_BUILD) $(BATCH_BUILD)
	@scripts/check-frontend.sh check

check-frontend: bootstrap
	@echo "==> check: Prettier, ESLint, type check and import cycles (interface)"
	@scripts/check-frontend.sh check

format: bootstrap
	@scripts/check-cpp.sh format
	@scripts/check-frontend.sh format

# ---- tests -------------------------------------------------------------------

test: bootstrap check test-testdata test-engine test-sanitize test-fuzz test-abi test-frontend test-e2e test-host test-batch test-dist
	@echo "==> all test suites passed"

test-testdata: bootstrap
	@echo "==> tests: the synthetic test images are what their generator makes"
	@testdata/generate_synthetic.py --check

test-engine: engine
	@echo "==> tests: native engine"
	@ctest --test-dir $(ENGINE_NATIVE) --output-on-failure -j$(JOBS)

# The engine's tests and the host's unit and updater tests once more, built with AddressSanitizer
# and UndefinedBehaviorSanitizer. The window tests are left out: WebKit's web process, which they
# drive, is not built with the sanitizers, and LeakSanitizer reports GTK's own allocations.
SANITIZE := $(BUILD)/sanitize
SANITIZE_CONFIG := -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
test-sanitize: bootstrap
	@echo "==> tests: engine and host under AddressSanitizer and UndefinedBehaviorSanitizer"
	@cmake -S engine -B $(SANITIZE)/engine $(SANITIZE_CONFIG) >/dev/null
	@cmake --build $(SANITIZE)/engine -j$(JOBS) --target engine_tests
	@ctest --test-dir $(SANITIZE)/engine --output-on-failure -j$(JOBS)
	@cmake -S host -B $(SANITIZE)/host $(SANITIZE_CONFIG) -DQUORVEL_DIST=$(abspath $(DIST)) >/dev/null
	@cmake --build $(SANITIZE)/host -j$(JOBS) --target host_unit_tests host_updater_tests
	@ctest --test-dir $(SANITIZE)/host --output-on-failure -R '^host_(unit|updater)$$'

# Replays the committed inputs only: the same verdict on every run of a commit.
test-fuzz: bootstrap $(FUZZ) $(BATCH_FUZZ)
	@echo "==> tests: engine boundary over the committed fuzz inputs"
	@if ! $(FUZZ_REPLAY) | xargs -0 -r $(FUZZ) $(FUZZ_FLAGS) >$(BUILD)/fuzz/last-replay.log 2>&1; then \
	  tail -n 40 $(BUILD)/fuzz/last-replay.log; echo "a committed fuzz input fails (log: $(BUILD)/fuzz/last-replay.log)"; exit 1; fi
	@echo "$$(grep -c '^Executed' $(BUILD)/fuzz/last-replay.log) inputs replayed"
	@echo "==> tests: quorvel-batch's readers over their committed fuzz inputs"
	@for target in $(BATCH_FUZZ_TARGETS); do \
	  if ! find batch/fuzz/corpus/$$target -type f -print0 | xargs -0 -r $(BUILD)/fuzz/$$target $(FUZZ_FLAGS) \
	    >$(BUILD)/fuzz/last-replay-$$target.log 2>&1; then \
	    tail -n 40 $(BUILD)/fuzz/last-replay-$$target.log; \
	    echo "a committed fuzz input of $$target fails (log: $(BUILD)/fuzz/last-replay-$$target.log)"; exit 1; fi; \
	  echo "$$target: $$(grep -c '^Executed' $(BUILD)/fuzz/last-replay-$$target.log) inputs replayed"; \
	done

# The agreement tests replay the wasm calls through the native build's engine_replay.
test-abi: wasm engine
	@echo "==> tests: wasm module ABI (Node)"
	@node --test --test-reporter=spec engine/tests/abi/

test-frontend: wasm
	@echo "==> tests: interface type check and unit tests"
	@cd frontend && npm run --silent typecheck && npm run --silent test

# The window's batch is compared with quorvel-batch on the same files, so it is built first.
test-e2e: dist batch
	@echo "==> tests: browser end-to-end (Chromium)"
	@cd frontend && QUORVEL_BATCH=$(abspath $(BATCH_BUILD))/quorvel-batch npm run --silent e2e

# The browser soak at length: SOAK_STEPS random user actions from SOAK_SEED ("random" draws one,
# and the run prints it; `make test` walks a few hundred steps from a fixed seed).
SOAK_STEPS ?= 2000
SOAK_SEED ?= random
soak: dist
	@echo "==> soak: a random walk of user actions in Chromium"
	@cd frontend && SOAK_STEPS=$(SOAK_STEPS) SOAK_SEED=$(SOAK_SEED) \
	  npx vitest run --config vitest.e2e.config.ts e2e/soak.test.ts

test-host: host
	@echo "==> tests: native host (Xvfb)"
	@ctest --test-dir $(HOST_BUILD) --output-on-failure

test-batch: batch
	@echo "==> tests: quorvel-batch"
	@cmake --build $(BATCH_BUILD) -j$(JOBS)
	@ctest --test-dir $(BATCH_BUILD) --output-on-failure -j$(JOBS)

# ---- distribution: the web build and the Debian package ---------------------------

WEB := $(BUILD)/web

# The interface as a static, offline-capable site: any static web server serves build/web/.
web: wasm
	@echo "==> web build: $(WEB)"
	@scripts/build-web.sh $(WEB)

# Both ways Quorvel reaches users, checked as users get them.
test-dist: test-web test-deb

test-web: web batch
	@echo "==> tests: the web build in Chromium, Firefox ESR and WebKitGTK"
	@cd frontend && QUORVEL_WEB=$(abspath $(WEB)) npm run --silent e2e-web

DEB := $(BUILD)/deb

# The Debian package. Its window is built apart: it leaves updates to the package manager and
# never replaces /usr/bin/quorvel (QUORVEL_PACKAGED).
deb: dist batch
	@echo "==> Debian package: $(DEB)"
	@cmake -S host -B $(DEB)/host -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_DIST=$(abspath $(DIST)) -DQUORVEL_PACKAGED=ON >/dev/null
	@cmake --build $(DEB)/host -j$(JOBS) --target quorvel
	@scripts/build-deb.sh $(DEB) $(DEB)/host $(BATCH_BUILD)

# Installs the package, opens a file through the desktop, removes it again (root, or sudo).
test-deb: deb
	@echo "==> tests: the Debian package (lintian, validators, install, xdg-open, removal)"
	@scripts/test-deb.sh $(DEB)

# ---- benchmarks --------------------------------------------------------------

bench: engine host batch
	@scripts/bootstrap.sh --bench
	@echo "==> benchmarks: engine (native)"
	@$(ENGINE_NATIVE)/engine_bench
	@echo "==> benchmarks: engine (wasm in Node), interface, and the memory of the window and of Chromium"
	@cd frontend && npm run --silent bench
	@echo "==> benchmarks: native host start-up"
	@xvfb-run -a $(HOST_BUILD)/bench/startup_bench
	@echo "==> benchmarks: quorvel-batch"
	@cmake --build $(BATCH_BUILD) -j$(JOBS) --target batch_bench
	@$(BATCH_BUILD)/batch_bench $(BATCH_BUILD)/quorvel-batch

clean:
	rm -rf $(BUILD) $(DIST)
