// Tests of studentized_range.cpp.
