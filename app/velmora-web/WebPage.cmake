# The browser page: velmora-web.{js,wasm} with index.html, the data package of what every screen
# needs (assets/, the fonts, the stage manifest), and the stage pictures as files of their own,
# fetched when first played. Everything the page serves goes to ${VELMORA_WEB_PAGE_DIR}.
set(VELMORA_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(VELMORA_WEB_DATA_DIR /data)
set(_web ${CMAKE_CURRENT_SOURCE_DIR}/velmora-web)

# Files left out of the data package and fetched when first asked for: the music track (the
# largest file of the interface; it starts once it is in) beside the stage pictures.
set(_fetched_assets sounds/music.wav)

# name -> {file, hash} for every file fetched on demand, the name as the resource loader asks for
# it; the page fetches each as file?v=hash (page_files.py).
set(_page_files ${_web}/page_files.py)
set(_manifest ${CMAKE_CURRENT_BINARY_DIR}/velmora-web/stage-files.json)
set(_fetched_pairs "")
set(_fetched_paths "")
foreach(file ${VELMORA_STAGE_FILES})
  list(APPEND _fetched_pairs "${file}=${VELMORA_GENERATED_ASSETS_DIR}/${file}")
  list(APPEND _fetched_paths ${VELMORA_GENERATED_ASSETS_DIR}/${file})
endforeach()
foreach(file ${_fetched_assets})
  list(APPEND _fetched_pairs "${file}=${VELMORA_ASSETS_DIR}/${file}")
  list(APPEND _fetched_paths ${VELMORA_ASSETS_DIR}/${file})
endforeach()
add_custom_command(
  OUTPUT ${_manifest}
  COMMAND ${VELMORA_PYTHON} ${_page_files} fetched-manifest ${_manifest} ${_fetched_pairs}
  DEPENDS ${_page_files} ${_fetched_paths}
  COMMENT "Hashing the files the page fetches on demand"
  VERBATIM)
add_custom_target(velmora-web-manifest DEPENDS ${_manifest})
add_dependencies(velmora-web-manifest velmora_stages)
add_dependencies(velmora-web velmora-web-manifest)
set(_manifest_in_page /generated-assets/stage-files.json)

configure_file(${_web}/pre.js.in ${CMAKE_CURRENT_BINARY_DIR}/velmora-web/pre.js @ONLY)

set(_exclude_fetched "")
foreach(file ${_fetched_assets})
  list(APPEND _exclude_fetched "SHELL:--exclude-file ${VELMORA_ASSETS_DIR}/${file}")
endforeach()

target_compile_definitions(velmora-web PRIVATE VELMORA_WEB_DATA_DIR="${VELMORA_WEB_DATA_DIR}"
                                               VELMORA_WEB_STAGE_MANIFEST="${_manifest_in_page}")
target_include_directories(velmora-web PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(velmora-web PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${VELMORA_WEB_PAGE_DIR}
                                             OUTPUT_NAME index)
add_dependencies(velmora-web velmora_fonts)
target_link_options(velmora-web PRIVATE
  -fexceptions -O2
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFETCH=1 -lidbfs.js
  # WebGL's extensions are not all switched on at the context's making (a quarter of the renderer's
  # start, for extensions SDL's renderer does not use).
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXIT_RUNTIME=0
  # Debian's emcc fails in its HTML minifier.
  -sMINIFY_HTML=0
  # JavaScript helpers SDL 2.26 calls without declaring them.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\"]"
  --shell-file ${_web}/shell.html
  --pre-js ${CMAKE_CURRENT_BINARY_DIR}/velmora-web/pre.js
  "SHELL:--preload-file ${VELMORA_ASSETS_DIR}@/assets"
  ${_exclude_fetched}
  "SHELL:--preload-file ${VELMORA_GENERATED_ASSETS_DIR}/fonts@/generated-assets/fonts"
  "SHELL:--preload-file ${_manifest}@${_manifest_in_page}")
set_property(TARGET velmora-web APPEND PROPERTY LINK_DEPENDS
  ${_web}/shell.html ${CMAKE_CURRENT_BINARY_DIR}/velmora-web/pre.js ${_web}/library-funcs.json ${_manifest})
# The data package is made at link time from these folders and the fonts: a changed font or
# picture relinks.
file(GLOB_RECURSE _web_assets CONFIGURE_DEPENDS ${VELMORA_ASSETS_DIR}/*)
set_property(TARGET velmora-web APPEND PROPERTY LINK_DEPENDS ${_web_assets} ${VELMORA_FONT_FILES})

# The stage pictures beside the page, at the paths the manifest gives.
add_custom_command(TARGET velmora-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELMORA_GENERATED_ASSETS_DIR}/Pictures
          ${VELMORA_WEB_PAGE_DIR}/Pictures
  VERBATIM)
foreach(file ${_fetched_assets})
  add_custom_command(TARGET velmora-web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_ASSETS_DIR}/${file} ${VELMORA_WEB_PAGE_DIR}/${file}
    VERBATIM)
endforeach()

# What makes the page an installable app that plays offline (docs/web.md): the web app manifest,
# its icons drawn with the game's UI drawing (content/ui/make_ui.py), the service worker, and the
# list of the build's shell files with their hashes that it caches, made once everything else is
# in place.
set(_icon_files "")
foreach(side 180 192 512)
  list(APPEND _icon_files ${VELMORA_WEB_PAGE_DIR}/icons/icon-${side}.png)
endforeach()
set(_ui_dir ${PROJECT_SOURCE_DIR}/content/ui)
add_custom_command(
  OUTPUT ${_icon_files}
  COMMAND ${VELMORA_PYTHON} ${_page_files} icons ${VELMORA_WEB_PAGE_DIR}/icons --ui-dir ${_ui_dir}
  DEPENDS ${_page_files} ${_ui_dir}/make_ui.py
  COMMENT "Drawing the page's icons"
  VERBATIM)
set(_app_files ${VELMORA_WEB_PAGE_DIR}/manifest.webmanifest ${VELMORA_WEB_PAGE_DIR}/sw.js)
add_custom_command(
  OUTPUT ${_app_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${_web}/manifest.webmanifest ${_web}/sw.js ${VELMORA_WEB_PAGE_DIR}
  DEPENDS ${_web}/manifest.webmanifest ${_web}/sw.js
  VERBATIM)
add_custom_command(
  OUTPUT ${VELMORA_WEB_PAGE_DIR}/build.json
  COMMAND ${VELMORA_PYTHON} ${_page_files} build-list ${VELMORA_WEB_PAGE_DIR}
  DEPENDS velmora-web ${_page_files} ${_icon_files} ${_app_files}
  COMMENT "Listing the page's shell for its service worker"
  VERBATIM)
add_custom_target(velmora-web-app ALL DEPENDS ${VELMORA_WEB_PAGE_DIR}/build.json)
