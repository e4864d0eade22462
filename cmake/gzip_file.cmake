# cmake -DGZIP=PROGRAM -DIN=FILE -DOUT=PATH -P gzip_file.cmake
# Writes FILE gzipped to PATH at the highest level and without a name or time
# stamp in the header, so that the same file always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" COMMAND_ERROR_IS_FATAL ANY)
