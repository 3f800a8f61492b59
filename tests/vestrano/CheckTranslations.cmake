# cmake -DLUPDATE=... -DLRELEASE=... -DTS=vestrano_de.ts -DSOURCES=list-file -DWORK=folder -P CheckTranslations.cmake
# The .ts is complete and up to date: lupdate over the sources finds no text it lacks and none it
# cannot place, and lrelease finds nothing unfinished. Works on a copy; the source tree is not touched.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${TS}" NAME)
file(COPY_FILE "${TS}" "${WORK}/${name}")
execute_process(COMMAND "${LUPDATE}" -locations none -no-obsolete "@${SOURCES}" -ts "${WORK}/${name}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc})")
endif()
if("${out}${err}" MATCHES "cannot be called without context|lacks Q_OBJECT|Cannot invoke tr")
  message(FATAL_ERROR "lupdate cannot place some texts (see above): they would never be translated")
endif()
if(NOT "${out}${err}" MATCHES "\\(0 new and")
  message(FATAL_ERROR "${name} lacks texts of the sources: build the target update_translations and translate them")
endif()
execute_process(COMMAND "${LRELEASE}" "${WORK}/${name}" -qm "${WORK}/check.qm"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES " 0 unfinished" OR "${out}${err}" MATCHES "untranslated")
  message(FATAL_ERROR "${name} has unfinished or untranslated entries")
endif()
