# The browser build, included from the top CMakeLists.txt under emcmake: duvo.js and duvo.wasm for
# the page of web/. The core library as everywhere, the web host beside it; no SDL, no headless
# host, no tests.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(duvo ${WEB_SOURCES})
target_link_libraries(duvo PRIVATE duvo_core)
set(WEB_LIBRARY ${CMAKE_CURRENT_LIST_DIR}/duvo_library.js)
set(WEB_PRE ${CMAKE_CURRENT_LIST_DIR}/duvo_pre.js)
# ASYNCIFY lets the game's own waits (a key, the clock) give the browser its turn; the two
# library functions that wait are the ones it unwinds from. MODULARIZE lets the page start the
# program again after it has ended.
target_link_options(duvo PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[duvo_web_wait,duvo_web_sync_files]"
  -sMODULARIZE -sEXPORT_NAME=createDuvo
  -sEXIT_RUNTIME
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=16MB
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_duvo_web_screen_text]"
  "-sEXPORTED_RUNTIME_METHODS=[UTF8ToString,ENV]"
  "SHELL:--js-library ${WEB_LIBRARY}"
  "SHELL:--pre-js ${WEB_PRE}")
set_property(TARGET duvo APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARY} ${WEB_PRE})
# The page, its script and style beside the program.
file(GLOB WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css)
foreach(file ${WEB_PAGE})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
endforeach()
