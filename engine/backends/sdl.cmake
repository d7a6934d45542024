# The desktop window backend (SDL2): window, mouse-as-touch, sound and microphone.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_sources(sorvanta_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_audio.cpp)
# Public so that tests can push SDL events at the window.
target_link_libraries(sorvanta_engine PUBLIC PkgConfig::SDL2 ${CMAKE_DL_LIBS})
