# The two commands of the README. Both install what is missing first (scripts/deps.sh).
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test build deps bench clean

deps:
	bash scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./trasolin

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Speed and memory against their floors; heavy, never part of the tests.
bench: build
	$(BUILD)/bench/trasolin_bench
	xvfb-run -a $(BUILD)/bench/start_bench $(BUILD)/run $(BUILD)/bench 15

clean:
	rm -rf $(BUILD)
