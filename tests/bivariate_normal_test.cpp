// Tests of bivariate_normal.cpp.
