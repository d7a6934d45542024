# The reference school server: a library (linked by its tests too), the executable, and a load
# tool that is run by hand (never by ctest).
find_package(SQLite3 REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# The PostgreSQL store (Debian's libpq-dev).
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
# The speech endpoint's recogniser and its US English model (Debian's pocketsphinx-en-us).
# Its pkg-config file names an include folder Debian does not ship, which an imported target
# refuses, so the folders that exist are taken by hand.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
pkg_get_variable(POCKETSPHINX_MODELDIR pocketsphinx modeldir)
set(pocketsphinx_includes)
foreach(dir ${POCKETSPHINX_INCLUDE_DIRS})
  if(EXISTS ${dir})
    list(APPEND pocketsphinx_includes ${dir})
  endif()
endforeach()

# The demo school's description is built into the program, so --demo needs no file at run time.
set(demo_school ${CMAKE_CURRENT_SOURCE_DIR}/demo/school.json)
file(READ ${demo_school} SORVANTA_DEMO_SCHOOL)
# Read at configure time: an edit of the file configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${demo_school})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/demo/demo_school.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/demo_school.cpp @ONLY)

# The teacher page's QR codes of sign-on links (Debian's libqrencode-dev).
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
include(${CMAKE_CURRENT_SOURCE_DIR}/teacher/web.cmake)
set(teacher_sources
  teacher/accounts.cpp teacher/api_json.cpp teacher/course_report.cpp teacher/http.cpp
  teacher/progress_csv.cpp teacher/progress_table.cpp teacher/pupil_admin.cpp
  teacher/pupil_report.cpp teacher/pupil_routes.cpp teacher/qr_code.cpp teacher/report_routes.cpp
  teacher/routes.cpp teacher/scope.cpp teacher/session_routes.cpp teacher/sign_in_limit.cpp
  teacher/web_routes.cpp ${CMAKE_CURRENT_BINARY_DIR}/teacher_web_files.cpp)

add_library(sorvanta_server STATIC
  accounts.cpp arrived_stream.cpp byte_ranges.cpp catalogue.cpp connection_gate.cpp db.cpp demo.cpp
  errors.cpp form.cpp
  idempotency.cpp media.cpp portal.cpp postgres.cpp progress.cpp
  pronunciation.cpp results.cpp roster.cpp routes.cpp schema.cpp school_export.cpp school_format.cpp
  school_import.cpp school_server.cpp scoring.cpp secrets.cpp
  speech_listen.cpp store.cpp
  tone_wav.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/demo_school.cpp ${teacher_sources})
target_include_directories(sorvanta_server PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sorvanta_server PUBLIC sorvanta_api PkgConfig::HTTPLIB SQLite::SQLite3
                                             PkgConfig::LIBPQ PkgConfig::NETTLE Threads::Threads)
target_include_directories(sorvanta_server SYSTEM PRIVATE ${pocketsphinx_includes})
target_link_libraries(sorvanta_server PRIVATE ${POCKETSPHINX_LINK_LIBRARIES} PkgConfig::QRENCODE)
target_compile_definitions(sorvanta_server PRIVATE
                           SORVANTA_SPEECH_MODEL_DIR="${POCKETSPHINX_MODELDIR}/en-us")

add_executable(sorvanta-server main.cpp)
target_link_libraries(sorvanta-server PRIVATE sorvanta_server)

add_executable(sorvanta-speech-score speech_tool/score_main.cpp)
target_link_libraries(sorvanta-speech-score PRIVATE sorvanta_server)

add_executable(sorvanta-server-load loadtest/load_main.cpp)
target_link_libraries(sorvanta-server-load PRIVATE sorvanta_server)

# A throwaway PostgreSQL cluster and server child processes, for the server's tests and the load
# tool; not in the server.
add_library(sorvanta_temp_cluster STATIC testing/server_process.cpp testing/temp_cluster.cpp)
target_link_libraries(sorvanta_temp_cluster PUBLIC sorvanta_server)
target_link_libraries(sorvanta-server-load PRIVATE sorvanta_temp_cluster)

set(SORVANTA_SERVER_VERSION 1.0.0)
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
