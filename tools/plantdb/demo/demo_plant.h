// plantdb demo: fills a new plant database (made by plantdb create) with a
// plant of any size: reference records, N labels through every story of the
// label history, and a list of barcodes to try.
#pragma once

#include "label_stories.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plantdb::demo {

struct DemoPlantOptions {
    std::string path;
    std::int64_t labels = 0;
    std::uint64_t seed = 1;
    // Called after each production day with the labels written so far.
    std::function<void(std::int64_t written, std::int64_t total)> progress;
};

struct DemoPlantSummary {
    std::vector<LabelToTry> labelsToTry;  // one per story, in story order
    std::int64_t rows = 0;                // rows written, all tables
    double firstDay = 0, lastDay = 0;     // production days, as day counts
};

// Fewest labels a demo takes: one per story.
std::int64_t minimumDemoLabels();

// Throws std::invalid_argument for a label count out of range, std::runtime_error
// for a file that is not an empty plant database or a failed write; the file is
// then left as it was.
DemoPlantSummary generateDemoPlant(const DemoPlantOptions& options);

// The barcodes to try, one line per story, with the terminals and layouts.
std::string labelsToTryText(const DemoPlantSummary& summary);

// Where the list is written: beside the database, FILE.barcodes.txt; for a
// plant server, DATABASE.barcodes.txt in the current folder.
std::string labelsToTryPath(const std::string& databasePath);

}  // namespace plantdb::demo
