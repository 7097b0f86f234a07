# What the sanitized build takes from the normal build it sits in (build/, which lays them
# out): links to its engine folder (build/engine, cmake/EngineFolder.cmake), so that the
# sanitized programs find it beside them as the normal ones do, and to its programs under
# the next version (build/newer-build, tests/CMakeLists.txt), which the update tests
# release. Each is laid out once.
set(VOXLOOM_MAIN_BUILD_DIR ${CMAKE_BINARY_DIR}/.. CACHE PATH "The normal build whose engine folder and newer build the sanitized build uses")
set(VOXLOOM_SYSTEM_PYTHON /usr/bin/python3 CACHE FILEPATH "Interpreter the engine venv is made from")
get_filename_component(main_build ${VOXLOOM_MAIN_BUILD_DIR} ABSOLUTE)
add_custom_target(engine_folder ALL
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${main_build}/engine ${CMAKE_BINARY_DIR}/engine
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${main_build}/newer-build ${CMAKE_BINARY_DIR}/newer-build
  COMMENT "engine, newer-build -> ${main_build}"
  VERBATIM)
