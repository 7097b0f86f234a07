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

# engine/yt-dlp: a link to the system's yt-dlp (installed by tools/install-deps.sh), where
# the download commands look for it.
find_program(VOXLOOM_SYSTEM_YTDLP yt-dlp PATHS /usr/bin NO_DEFAULT_PATH)
if(VOXLOOM_SYSTEM_YTDLP)
  add_custom_command(
    OUTPUT ${VOXLOOM_ENGINE_OUT}/yt-dlp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOXLOOM_ENGINE_OUT}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${VOXLOOM_SYSTEM_YTDLP} ${VOXLOOM_ENGINE_OUT}/yt-dlp
    COMMENT "engine/yt-dlp -> ${VOXLOOM_SYSTEM_YTDLP}")
  add_custom_target(engine_ytdlp_link ALL DEPENDS ${VOXLOOM_ENGINE_OUT}/yt-dlp)
else()
  message(WARNING "yt-dlp not found in /usr/bin: run tools/install-deps.sh; link import refuses without it")
endif()

# The models root of a fresh install is the engine folder's models/ (no setting, no
# variable): every catalogued model is laid there from its local source (the Debian package
# pocketsphinx-en-us for speech, model_data/ for the speaker labelling's parameters), by the downloader
# itself so the files are the verified ones a check expects. A fresh install then
# transcribes at once, offline; the download prompt is left for a root that lost files.
set(VOXLOOM_SHIPPED_MODELS
  "x_asr_zh_en|asr/x_asr_zh_en/en-us.lm.bin"
  "x_asr_zh_en_160ms|asr/x_asr_zh_en_160ms/en-us.lm.bin"
  "segmentation|pyannote-segmentation/segmentation.json"
  "wespeaker|wespeaker/speaker_features.json"
  "plda|plda/clustering.json"
  "speaker|speaker/speaker_features.json"
  "vad|vad/vad.json")
set(model_outputs)
foreach(row IN LISTS VOXLOOM_SHIPPED_MODELS)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 key)
  list(GET row 1 marker)
  set(key_data ${engine_copies})
  list(FILTER key_data INCLUDE REGEX "/model_data/${key}/|/voxloom_engine/model_files/")
  add_custom_command(
    OUTPUT ${VOXLOOM_ENGINE_OUT}/models/${marker}
    COMMAND ${CMAKE_COMMAND} -E env --unset=VOXLOOM_MODEL_LOCAL_SOURCE --unset=VOXLOOM_MODEL_MIRROR
            VOXLOOM_MODELS_ROOT=${VOXLOOM_ENGINE_OUT}/models
            ${VOXLOOM_ENGINE_OUT}/python_embedded/bin/python3 ${VOXLOOM_ENGINE_OUT}/model_downloader.py download ${key}
            > ${CMAKE_CURRENT_BINARY_DIR}/model_${key}.log
    # files already in place are kept as they are: mark the run as done
    COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${VOXLOOM_ENGINE_OUT}/models/${marker}
    DEPENDS ${VOXLOOM_ENGINE_OUT}/model_downloader.py ${VOXLOOM_ENGINE_OUT}/voxloom_engine/model_catalog.py
            ${key_data}
            ${VOXLOOM_ENGINE_OUT}/python_embedded/pyvenv.cfg
    COMMENT "engine/models: ${key}")
  list(APPEND model_outputs ${VOXLOOM_ENGINE_OUT}/models/${marker})
endforeach()
add_custom_target(engine_models ALL DEPENDS ${model_outputs})
