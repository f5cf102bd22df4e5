// Tests of noncentral_beta.cpp.
