# cmake -DIN=NAME -DOUT=PATH -P gzip_file.cmake, run in the folder of NAME:
# writes NAME gzipped to PATH, so that the build needs no gzip program.
file(ARCHIVE_CREATE OUTPUT "${OUT}" PATHS "${IN}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
