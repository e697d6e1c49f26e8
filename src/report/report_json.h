// The board's figures as JSON; the schema is described in the README.
#pragma once

#include <string>

#include "report/board_report.h"

namespace vorn {

std::string ReportJson(const BoardReport& report);

// "2026-12-24T13:45:07+01:00"
std::string MadeAtText(const MadeAt& madeAt);

}  // namespace vorn
