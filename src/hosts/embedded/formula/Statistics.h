#pragma once
// Numeric kernels that several function groups share (AVERAGE, SUBTOTAL and AGGREGATE all
// take a median): each takes the numbers already collected and gives the result or an error.

#include <vector>

#include "base/Variant.h"

namespace tf::formula {

Variant SumOf(const std::vector<double>& xs);
Variant MeanOf(const std::vector<double>& xs);     // #DIV/0! when empty
Variant ProductOf(const std::vector<double>& xs);  // 0 when empty
Variant MinOf(const std::vector<double>& xs);      // 0 when empty
Variant MaxOf(const std::vector<double>& xs);      // 0 when empty
Variant MedianOf(std::vector<double> xs);          // #NUM! when empty
// The most frequent number, the first to reach that count in the order given; #N/A when no
// number occurs twice.
Variant ModeOf(const std::vector<double>& xs);
// Variance of a sample (n - 1) or of a population (n), its square root when root.
Variant VarianceOf(const std::vector<double>& xs, bool sample, bool root);
// The k-th largest or smallest (k from 1); #NUM! when k is out of range.
Variant KthOf(std::vector<double> xs, double k, bool largest);
// PERCENTILE.INC / .EXC at p (0..1), QUARTILE by quart (0..4).
Variant PercentileOf(std::vector<double> xs, double p, bool exclusive);
Variant QuartileOf(std::vector<double> xs, double quart, bool exclusive);

// The standard normal distribution: its cumulative probability and density at z, and the z
// of a probability (0 < p < 1; Acklam's rational approximation refined by one Newton step).
double NormalCdf(double z);
double NormalPdf(double z);
double NormalInverse(double p);

}  // namespace tf::formula
