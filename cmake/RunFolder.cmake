# The run folder build/run: the program, Grafika/ and baza/WERTOLA.FDB built from bank/.
set(RUN_DIR ${CMAKE_BINARY_DIR}/run)
set_target_properties(trasolin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})

file(GLOB_RECURSE BANK_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bank/grupy.txt
  ${PROJECT_SOURCE_DIR}/bank/niepotwierdzone.txt
  ${PROJECT_SOURCE_DIR}/bank/pytania/*.txt ${PROJECT_SOURCE_DIR}/bank/obrazki/*.svg)
add_custom_command(
  OUTPUT ${RUN_DIR}/baza/WERTOLA.FDB
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR}/baza
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:bankbuild> ${PROJECT_SOURCE_DIR}/bank ${RUN_DIR}/baza/WERTOLA.FDB
  DEPENDS bankbuild ${BANK_FILES}
  COMMENT "Building the question bank baza/WERTOLA.FDB"
  VERBATIM)

file(GLOB GRAFIKA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Grafika/*.gif)
set(GRAFIKA_OUT)
foreach(gif ${GRAFIKA_FILES})
  get_filename_component(name ${gif} NAME)
  add_custom_command(OUTPUT ${RUN_DIR}/Grafika/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${gif} ${RUN_DIR}/Grafika/${name}
    DEPENDS ${gif} VERBATIM)
  list(APPEND GRAFIKA_OUT ${RUN_DIR}/Grafika/${name})
endforeach()

add_custom_target(runfolder ALL DEPENDS ${RUN_DIR}/baza/WERTOLA.FDB ${GRAFIKA_OUT} trasolin)
