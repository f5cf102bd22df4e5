// The Boost.Math policy of the benchmarks that time Boost's own calls:
// double arithmetic throughout (Boost's default carries doubles in long
// double), errors returned as values rather than thrown, and the discrete
// quantiles rounded up as the Inverse Binomial counts.
#ifndef PROBCALC_BENCH_BOOST_POLICY_H
#define PROBCALC_BENCH_BOOST_POLICY_H

#include <boost/math/policies/policy.hpp>

namespace probcalc::bench {

using BoostDoublePolicy = boost::math::policies::policy<
    boost::math::policies::promote_float<false>, boost::math::policies::promote_double<false>,
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::discrete_quantile<boost::math::policies::integer_round_up>>;

}  // namespace probcalc::bench

#endif  // PROBCALC_BENCH_BOOST_POLICY_H
