# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps run build test build-test bench fuzz fuzz-run screenshots clean demo

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/bin/orvelle

build-test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_TESTS=ON -DORVELLE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

# The program built against the lab's services started on this machine (scripts/demo.sh); it needs a
# display (DISPLAY or WAYLAND_DISPLAY), and ORVELLE_DEMO_UPDATE=newer has the lab offer a newer version.
DEMO_WEB_PORT ?= 8089
DEMO_FTP_PORT ?= 2121
demo: deps
	cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_WEB_HOST=127.0.0.1:$(DEMO_WEB_PORT) \
	  -DORVELLE_FTP_HOST=127.0.0.1:$(DEMO_FTP_PORT) $(CMAKE_FLAGS)
	cmake --build build-demo -j $(JOBS) --target orvelle
	bash scripts/demo.sh build-demo $(DEMO_WEB_PORT) $(DEMO_FTP_PORT)

# Benchmarks in an optimised build without sanitizers, beside the peers they are compared with.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_TESTS=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

# libFuzzer targets, built with clang-14 into build-fuzz/bin/<Name>_fuzz.
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

# make fuzz-run TARGET=Xml SECONDS=600
fuzz-run: fuzz
	mkdir -p build-fuzz/corpus/$(TARGET)
	./build-fuzz/bin/$(TARGET)_fuzz -max_total_time=$(SECONDS) build-fuzz/corpus/$(TARGET) fuzz/corpus/$(TARGET)

clean:
	rm -rf build build-test build-bench build-fuzz build-demo
