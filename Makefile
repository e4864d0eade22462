# The engine as engine-testing frameworks build it: OpenBench runs
# `make -j EXE=NAME CXX=COMPILER` in this folder and expects the engine at
# ./NAME. This builds the Release engine with CMake, in a folder of its own
# for each compiler (build-make/COMPILER), and copies it to ./$(EXE). The
# README's commands, and everything else (tests, tools, the package), are
# CMake's.
EXE ?= tolvarin
# make's own default for CXX is g++.
BUILD_DIR := build-make/$(notdir $(firstword $(CXX)))
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
# CMake's build runs make itself: without the outer make's flags, so that it
# takes its own job count.
CMAKE := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake

.PHONY: all clean $(EXE)

all: $(EXE)

$(EXE):
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$(CXX)" -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BUILD_DIR) --target tolvarin -j $(JOBS)
	cp $(BUILD_DIR)/tolvarin ./$(EXE)

clean:
	rm -rf build-make
