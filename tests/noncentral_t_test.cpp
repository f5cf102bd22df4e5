// Tests of noncentral_t.cpp.
