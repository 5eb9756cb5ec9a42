// Comparisons printed after every benchmark has run: the ratio of two benchmarks' real times
// (their "min" aggregate when they compute one, else the median), or of a counter they both
// report, against a target the first one must stay under.
#pragma once

#include <string>

namespace velmora::bench {

// `subject` and `peer` are benchmark names; the line reads "<label> ratio R target T".
void addComparison(std::string label, std::string subject, std::string peer, double target);
// The same for a counter the two benchmarks report (its "min" aggregate, else its median).
void addCounterComparison(std::string label, std::string subject, std::string peer,
                          std::string counter, double target);

} // namespace velmora::bench
