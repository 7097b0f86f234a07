# Lays out build/engine/ beside the programs: the Python scripts of engine/ and a
# python_embedded venv of Debian's /usr/bin/python3 that also sees the system's site
# packages (pocketsphinx, numpy, ... are Debian modules).
set(VOXLOOM_ENGINE_OUT ${CMAKE_BINARY_DIR}/engine)
set(VOXLOOM_SYSTEM_PYTHON /usr/bin/python3 CACHE FILEPATH "Interpreter the engine venv is made from")

file(GLOB VOXLOOM_ENGINE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.py)
set(engine_copies)
foreach(script IN LISTS VOXLOOM_ENGINE_SCRIPTS)
  get_filename_component(name ${script} NAME)
  add_custom_command(
    OUTPUT ${VOXLOOM_ENGINE_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOXLOOM_ENGINE_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${script} ${VOXLOOM_ENGINE_OUT}/${name}
    DEPENDS ${script}
    COMMENT "engine/${name}")
  list(APPEND engine_copies ${VOXLOOM_ENGINE_OUT}/${name})
endforeach()

add_custom_command(
  OUTPUT ${VOXLOOM_ENGINE_OUT}/python_embedded/pyvenv.cfg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VOXLOOM_ENGINE_OUT}
  COMMAND ${VOXLOOM_SYSTEM_PYTHON} -m venv --system-site-packages --without-pip
          ${VOXLOOM_ENGINE_OUT}/python_embedded
  COMMENT "engine/python_embedded (venv of ${VOXLOOM_SYSTEM_PYTHON})")

add_custom_command(
  OUTPUT ${VOXLOOM_ENGINE_OUT}/python_embedded/_runtime.py
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/cmake/embedded_runtime.py
          ${VOXLOOM_ENGINE_OUT}/python_embedded/_runtime.py
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/embedded_runtime.py
          ${VOXLOOM_ENGINE_OUT}/python_embedded/pyvenv.cfg
  COMMENT "engine/python_embedded/_runtime.py")

add_custom_target(engine_folder ALL
  DEPENDS ${engine_copies}
          ${VOXLOOM_ENGINE_OUT}/python_embedded/pyvenv.cfg
          ${VOXLOOM_ENGINE_OUT}/python_embedded/_runtime.py)
