# The program folder of a build tree is <build>/data: a copy of every file of data/ plus the
# language database, built from the SQL text in data/language/ with the sqlite3 program. An
# installed program finds the same files in <prefix>/share/tallyframe.
find_program(TF_SQLITE3 sqlite3 REQUIRED)

set(tf_program_folder "${PROJECT_BINARY_DIR}/data")
set(tf_data_source "${PROJECT_SOURCE_DIR}/data")

file(GLOB_RECURSE tf_data_files CONFIGURE_DEPENDS RELATIVE "${tf_data_source}" "${tf_data_source}/*")
list(FILTER tf_data_files EXCLUDE REGEX "^language/")
list(FILTER tf_data_files EXCLUDE REGEX "\\.cmake$")
set(tf_program_folder_outputs)
foreach(file IN LISTS tf_data_files)
  add_custom_command(OUTPUT "${tf_program_folder}/${file}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${tf_data_source}/${file}" "${tf_program_folder}/${file}"
    DEPENDS "${tf_data_source}/${file}"
    COMMENT "Program folder: ${file}" VERBATIM)
  list(APPEND tf_program_folder_outputs "${tf_program_folder}/${file}")
endforeach()

file(GLOB tf_language_sql CONFIGURE_DEPENDS "${tf_data_source}/language/*.sql")
add_custom_command(OUTPUT "${tf_program_folder}/tally-language.db"
  COMMAND "${CMAKE_COMMAND}" "-DSQLITE3=${TF_SQLITE3}" "-DSQL_DIR=${tf_data_source}/language"
          "-DOUTPUT=${tf_program_folder}/tally-language.db" -P "${tf_data_source}/BuildLanguageDb.cmake"
  DEPENDS ${tf_language_sql} "${tf_data_source}/BuildLanguageDb.cmake"
  COMMENT "Building the language database" VERBATIM)
list(APPEND tf_program_folder_outputs "${tf_program_folder}/tally-language.db")

add_custom_target(tf_program_folder ALL DEPENDS ${tf_program_folder_outputs})

include(GNUInstallDirs)
install(DIRECTORY "${tf_data_source}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tallyframe"
  PATTERN "language" EXCLUDE
  PATTERN "*.cmake" EXCLUDE)
install(FILES "${tf_program_folder}/tally-language.db" DESTINATION "${CMAKE_INSTALL_DATADIR}/tallyframe")
