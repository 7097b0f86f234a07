# Stages the page (page/) as the desktop program serves it: index.html, the style sheets,
# the images, the two bundled scripts and the console program's manual (AGENT.md), in
# ${CMAKE_BINARY_DIR}/page. The shell embeds the files of that folder. Use: include(cmake/PageAssets.cmake), then depend on the target
# voxloom_page (or on the variable VOXLOOM_PAGE_DIR's files).
get_filename_component(VOXLOOM_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(VOXLOOM_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
file(GLOB_RECURSE VOXLOOM_PAGE_INPUTS CONFIGURE_DEPENDS
  ${VOXLOOM_SOURCE_ROOT}/page/index.html
  ${VOXLOOM_SOURCE_ROOT}/page/assets/*
  ${VOXLOOM_SOURCE_ROOT}/page/js/*.js
  ${VOXLOOM_SOURCE_ROOT}/docs/voxl-manual.md)
add_custom_command(
  OUTPUT ${VOXLOOM_PAGE_DIR}/index.html ${VOXLOOM_PAGE_DIR}/assets/js/app.js ${VOXLOOM_PAGE_DIR}/assets/js/boot.js
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VOXLOOM_PAGE_DIR}
  COMMAND ${VOXLOOM_SOURCE_ROOT}/tools/build-page.sh --out ${VOXLOOM_PAGE_DIR}
  DEPENDS ${VOXLOOM_PAGE_INPUTS} ${VOXLOOM_SOURCE_ROOT}/tools/build-page.sh
  COMMENT "Staging the page in ${VOXLOOM_PAGE_DIR}"
  VERBATIM)
add_custom_target(voxloom_page ALL DEPENDS ${VOXLOOM_PAGE_DIR}/index.html)
