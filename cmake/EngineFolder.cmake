# Lays out build/engine/ beside the programs: the Python scripts of engine/, the
# voxloom_engine package they import, and a python_embedded venv of Debian's
# /usr/bin/python3 that also sees the system's site packages (pocketsphinx, numpy, ...
# are Debian modules).
set(VOXLOOM_ENGINE_OUT ${CMAKE_BINARY_DIR}/engine)
set(VOXLOOM_SYSTEM_PYTHON /usr/bin/python3 CACHE FILEPATH "Interpreter the engine venv is made from")

# Every file of engine/ (scripts, their package and data folders), byte-copied; byte-code is not.
file(GLOB_RECURSE VOXLOOM_ENGINE_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/engine/*)
list(FILTER VOXLOOM_ENGINE_FILES EXCLUDE REGEX "(^|/)(__pycache__|python_embedded)(/|$)|\\.pyc$")
set(engine_copies)
foreach(name IN LISTS VOXLOOM_ENGINE_FILES)
  add_custom_command(
    OUTPUT ${VOXLOOM_ENGINE_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/engine/${name} ${VOXLOOM_ENGINE_OUT}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}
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

# yt-dlp ships in the engine folder: the build links the system's program there.
find_program(VOXLOOM_YTDLP yt-dlp)
if(VOXLOOM_YTDLP)
  add_custom_command(
    OUTPUT ${VOXLOOM_ENGINE_OUT}/yt-dlp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOXLOOM_ENGINE_OUT}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${VOXLOOM_YTDLP} ${VOXLOOM_ENGINE_OUT}/yt-dlp
    COMMENT "engine/yt-dlp -> ${VOXLOOM_YTDLP}")
  add_custom_target(engine_ytdlp ALL DEPENDS ${VOXLOOM_ENGINE_OUT}/yt-dlp)
  add_dependencies(engine_folder engine_ytdlp)
endif()
