# Developer tools, included by tools/CMakeLists.txt.
add_subdirectory(democontent)
add_subdirectory(tracker)
