// Tests of noncentral_chi_square.cpp.
