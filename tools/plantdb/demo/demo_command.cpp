// plantdb demo FILE --labels N [--seed S]
#include "commands.h"
#include "options.h"

#include "demo/demo_plant.h"
#include "platform/engine/engine.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace plantdb {
namespace {

std::int64_t wholeNumber(const std::string& text, const char* option)
{
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < 0)
        throw UsageError(std::string(option) + " needs a whole number, not '" + text + "'");
    return value;
}

// Progress on stderr at most every two seconds, so short runs stay quiet.
class ProgressReport {
public:
    void operator()(std::int64_t written, std::int64_t total)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::seconds(2) && written != total) return;
        if (written == total && !reported_) return;
        last_ = now;
        reported_ = true;
        std::fprintf(stderr, "plantdb demo: %lld of %lld labels (%lld%%)\n", static_cast<long long>(written),
                     static_cast<long long>(total), static_cast<long long>(written * 100 / total));
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    bool reported_ = false;
};

}  // namespace

int runDemo(const std::vector<std::string>& arguments)
{
    Options options(arguments, {"--labels", "--seed"}, {});
    const auto labels = options.value("--labels");
    if (!labels) throw UsageError("--labels N is required");
    demo::DemoPlantOptions demo;
    demo.path = options.file();
    demo.labels = wholeNumber(*labels, "--labels");
    demo.seed = static_cast<std::uint64_t>(wholeNumber(options.value("--seed").value_or("1"), "--seed"));
    demo.progress = ProgressReport();

    const auto started = std::chrono::steady_clock::now();
    demo::DemoPlantSummary summary;
    try {
        summary = demo::generateDemoPlant(demo);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const std::string text = demo::labelsToTryText(summary);
    const std::string listPath = demo::labelsToTryPath(demo.path);
    std::ofstream list(listPath, std::ios::trunc);
    list << text;
    list.close();
    if (!list) std::fprintf(stderr, "plantdb demo: could not write %s\n", listPath.c_str());
    std::printf("filled %s with %lld labels (%lld rows, %.1f s, %.0f rows/s)\n%s", engine::shownLocation(demo.path).c_str(),
                static_cast<long long>(demo.labels), static_cast<long long>(summary.rows), seconds,
                static_cast<double>(summary.rows) / std::max(seconds, 1e-9), text.c_str());
    if (list) std::printf("This list is also in %s\n", listPath.c_str());
    return 0;
}

}  // namespace plantdb
