// Tests of correlation.cpp.
