// Tests of binomial.cpp.
