# The Debian package of the server (`cpack -G DEB` in the build folder): the program, a systemd
# unit that runs it as its own user, its configuration in /etc/sorvanta and its data in
# /var/lib/sorvanta (made by the package's postinst). Nothing else of the project is installed.
set(package_dir ${CMAKE_CURRENT_LIST_DIR}/package)
install(TARGETS sorvanta-server RUNTIME DESTINATION bin COMPONENT server)
install(FILES ${package_dir}/sorvanta-server.service DESTINATION lib/systemd/system
        COMPONENT server)
install(FILES ${package_dir}/sorvanta-server.conf DESTINATION /etc/sorvanta COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/docs/server.md ${PROJECT_SOURCE_DIR}/docs/school-format.md
              ${PROJECT_SOURCE_DIR}/docs/school-format.schema.json ${CMAKE_CURRENT_LIST_DIR}/demo/school.json
        DESTINATION share/doc/sorvanta-server COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvanta-server)
set(CPACK_PACKAGE_VERSION ${SORVANTA_SERVER_VERSION})
set(CPACK_PACKAGE_CONTACT "Sorvanta developers <sorvanta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sorvanta school server: the school web API, media and speech scoring")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL server)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The speech endpoint's model is read from Debian's package at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, pocketsphinx-en-us")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_dir}/postinst ${package_dir}/prerm
                                       ${package_dir}/postrm ${package_dir}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
