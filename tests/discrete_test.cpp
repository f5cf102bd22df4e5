// Tests of discrete.cpp.
