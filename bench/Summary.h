// Comparisons printed after every benchmark has run: the ratio of two benchmarks' real times
// (their "min" aggregate when they compute one, else the median) against a target the first one
// must stay under.
#pragma once

#include <string>

namespace velmora::bench {

// `subject` and `peer` are benchmark names; the line reads "<label> ratio R target T".
void addComparison(std::string label, std::string subject, std::string peer, double target);

} // namespace velmora::bench
