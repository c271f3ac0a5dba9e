# The run folder build/run: the program, Grafika/ and baza/WERTOLA.FDB built from bank/.
set(RUN_DIR ${CMAKE_BINARY_DIR}/run)
