# The two commands of the README. Both install what is missing first (scripts/deps.sh).
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test test-asan build deps bench clean

deps:
	bash scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./trasolin

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
test-asan: deps
	JOBS=$(JOBS) bash scripts/test-asan.sh build-asan

bench: build
	$(BUILD)/bench/trasolin_bench

clean:
	rm -rf $(BUILD) build-asan
