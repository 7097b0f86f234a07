# The sanitized build's flags and the environment its tests run with. Every object is
# compiled with AddressSanitizer, UndefinedBehaviorSanitizer (any finding ends the process)
# and libFuzzer's coverage instrumentation, so that the test programs, voxl, voxloom-cmd and
# the fuzz targets share them; only the fuzz targets link libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VOXLOOM_SANITIZE needs clang: configure with -C cmake/SanitizedBuild.cmake")
endif()
# tests/sanitizer/vptr_ignorelist.txt names the library code left out of the vptr check, and why.
add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined
                    -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/sanitizer/vptr_ignorelist.txt)
add_link_options(-fsanitize=address,undefined)

# Sanitizer reports of every process the tests start (the test programs, and the programs
# they and the harness tests start, whose exit status a test may not look at), whoever it
# runs as, are written to files in this folder, named after the program and its process id,
# instead of to the standard error. The folder is open to every user and sticky, as /tmp is:
# a test runs some programs as other users, and a report they cannot write is lost. ASan,
# LSan and UBSan share one log_path in a process (the last one read wins), so the files
# start as report.PROGRAM.PID; tools/test.sh empties the folder before a run, names each
# report after the sanitizer that wrote it and fails the run unless the folder is empty after.
# A process with a report ends with exit status 23.
set(VOXLOOM_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
file(MAKE_DIRECTORY ${VOXLOOM_SANITIZER_REPORTS})
execute_process(COMMAND chmod 1777 ${VOXLOOM_SANITIZER_REPORTS} COMMAND_ERROR_IS_FATAL ANY)
set(common_options
  "print_stacktrace=1:halt_on_error=1:exitcode=23:log_exe_name=1:log_path=${VOXLOOM_SANITIZER_REPORTS}/report")
set(VOXLOOM_SANITIZER_ENV
  "ASAN_OPTIONS=${common_options}:detect_leaks=1"
  "UBSAN_OPTIONS=${common_options}"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizer/leaks.supp:print_suppressions=0")
