# Initial cache of the sanitized build: cmake -S . -B build/sanitize -G Ninja -C cmake/SanitizedBuild.cmake
# (tools/build.sh and tools/fuzz.sh configure it so). clang, because the libFuzzer targets
# are linked from the same objects; the flags are in cmake/Sanitizers.cmake.
set(CMAKE_C_COMPILER clang CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER clang++ CACHE FILEPATH "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(VOXLOOM_SANITIZE ON CACHE BOOL "")
# No optimisation and line tables: what the sanitizers' reports need (whole stacks with file
# and line), at a third of the compile time of -O2 -g; the tests wait on conditions, never on
# the programs' speed, so the slower code only makes them a little longer.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O0 -gline-tables-only -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -gline-tables-only -DNDEBUG" CACHE STRING "")
