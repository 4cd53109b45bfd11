// The load's figures: one row per back-end and terminal count, as a markdown
// table and as an SVG plot of the scans' p99 against the terminal count.
#pragma once

#include <string>
#include <vector>

namespace load {

struct RunFigures {
    std::string backEnd;
    int terminals = 0;
    int receivers = 0;
    double seconds = 0;
    long long scans = 0;
    double scanP50Ms = 0, scanP99Ms = 0;  // database time of a scan
    long long writes = 0;
    long long errors = 0;
    long long lockWaits = 0;
    double lockWaitMs = 0;  // all waits together
    long long lostWrites = 0;
    long long halfWritten = 0;
};

// The value at fraction `p` (0..1) of the sorted values, nearest rank; 0 for none.
double percentile(std::vector<double> values, double p);

std::string markdownTable(const std::vector<RunFigures>& runs);

// One line per back-end: p99 (ms) against terminals.
std::string p99Plot(const std::vector<RunFigures>& runs);

}  // namespace load
