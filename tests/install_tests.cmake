# The installed program: desktop integration files and an end-to-end run
# under Xvfb with real input events. Labelled no-sanitizer: they use the
# ordinary build, not the instrumented one.
if(QUORVANTIS_BUILD_UI)
  set(quorvantis_stage "${CMAKE_BINARY_DIR}/stage")
  add_test(NAME install_stage
           COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}" --prefix "${quorvantis_stage}/usr")
  set_tests_properties(install_stage PROPERTIES FIXTURES_SETUP staged LABELS no-sanitizer)

  add_test(NAME desktop_entry_validates
           COMMAND desktop-file-validate "${quorvantis_stage}/usr/share/applications/${QUORVANTIS_APP_ID}.desktop")
  add_test(NAME metainfo_validates
           COMMAND appstreamcli validate --no-net
                   "${quorvantis_stage}/usr/share/metainfo/${QUORVANTIS_APP_ID}.metainfo.xml")
  add_test(NAME end_to_end
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/e2e/e2e.sh" "${quorvantis_stage}/usr/${QUORVANTIS_INSTALL_BINDIR}/Quorvantis"
                   "${CMAKE_BINARY_DIR}/e2e-artifacts")
  add_test(NAME deb_package COMMAND "${CMAKE_CURRENT_LIST_DIR}/e2e/deb-package.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(deb_package PROPERTIES LABELS no-sanitizer)
  # Two more builds of the programs, each in a folder of its own: they take both processors.
  add_test(NAME deb_reproducible
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/e2e/deb-reproducible.sh" "${CMAKE_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
  set_tests_properties(deb_reproducible PROPERTIES LABELS no-sanitizer TIMEOUT 2400 PROCESSORS 2)
  set_tests_properties(desktop_entry_validates metainfo_validates end_to_end PROPERTIES
                       FIXTURES_REQUIRED staged LABELS no-sanitizer)
  # It prints on the test queue of scripts/cups-setup.sh, chosen for its own processes.
  set_tests_properties(end_to_end PROPERTIES TIMEOUT 300 RESOURCE_LOCK cups_pdf
                       ENVIRONMENT_MODIFICATION "PRINTER=set:QuorvantisPDF;LPDEST=unset:")
endif()
