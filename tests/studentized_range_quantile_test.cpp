// Tests of studentized_range_quantile.cpp.
