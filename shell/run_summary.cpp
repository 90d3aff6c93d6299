/*
 * Turns the totals of a finished run into one English line. SummaryLine builds it from left to
 * right, adding the failure clauses only when something failed, and takes the elapsed time from
 * Duration.
 */
#include "shell/run_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace shell {

std::string Duration(double seconds) {
  char text[48];
  // Each limit lies where rounding would reach the next unit: 0.9995 s would print as "1000 ms"
  // and 59.95 s as "60.0 s".
  if (seconds < 0.9995) {
    std::snprintf(text, sizeof text, "%.0f ms", std::max(0.0, seconds) * 1000);
  } else if (seconds < 59.95) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else if (seconds < 3599.5) {
    const auto whole = static_cast<long>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
  } else {
    // Rounded to whole minutes before the split, so 7199 s gives "2 h 0 min" and never 60 minutes.
    const auto minutes = static_cast<long>(std::lround(seconds / 60));
    std::snprintf(text, sizeof text, "%ld h %ld min", minutes / 60, minutes % 60);
  }
  return text;
}

std::string SummaryLine(const RunSummary& summary) {
  std::string line = std::to_string(summary.saved);
  if (summary.count && summary.saved < *summary.count) line += " of " + std::to_string(*summary.count);
  // The noun follows the count asked for, if there is one: "1 of 3 pictures", but "0 of 1
  // picture".
  line += (summary.count ? *summary.count : summary.saved) == 1 ? " picture" : " pictures";
  line += " saved in " + Duration(summary.seconds);
  if (summary.failed > 0) {
    line += "; " + std::to_string(summary.failed) + " could not be saved";
    if (summary.endedByFailedSave) {
      line += std::string(summary.failed == 1 ? " and" : ", and the first") +
              " ended the run (--keep-going goes on after it)";
    }
  }
  if (summary.fineFailed > 0) {
    line += "; " + std::to_string(summary.fineFailed) +
            (summary.fineFailed == 1 ? " fine picture" : " fine pictures") + " could not be saved";
  }
  return line;
}

}  // namespace shell
