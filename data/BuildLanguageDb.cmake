# cmake -DSQLITE3=<sqlite3> -DSQL_DIR=<folder of *.sql> -DOUTPUT=<database> -P BuildLanguageDb.cmake
# Runs the SQL files in name order into a fresh database beside OUTPUT, then renames it into
# place, so a failed build never leaves a half-filled database behind.
file(GLOB sql_files "${SQL_DIR}/*.sql")
list(SORT sql_files)
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
foreach(sql IN LISTS sql_files)
  execute_process(COMMAND "${SQLITE3}" -bail "${tmp}"
    INPUT_FILE "${sql}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "language database: ${sql} failed: ${err}${out}")
  endif()
endforeach()
file(RENAME "${tmp}" "${OUTPUT}")
