// The simulation's report as one self-contained HTML page: a chart of the difficulty across the
// levels, a chart of each level's score distribution with its star scores, and a table.
#pragma once

#include "sim_summary.h"

#include <string>
#include <vector>

namespace Tessel::Lab {

std::string ReportHtml(const std::vector<LevelSummary>& summaries);

} // namespace Tessel::Lab
