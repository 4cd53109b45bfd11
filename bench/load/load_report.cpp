#include "load_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace load {
namespace {

std::string format(const char* pattern, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

}  // namespace

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

std::string markdownTable(const std::vector<RunFigures>& runs)
{
    std::string table =
        "| back-end | terminals | receiving | scans/s | scan DB p50 (ms) | scan DB p99 (ms) | writes/s | errors |"
        " lock waits (total ms) | lost writes | half-written |\n"
        "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
    for (const RunFigures& run : runs)
        table += format("| %s | %d | %d | %.1f | %.2f | %.2f | %.1f | %lld | %lld (%.0f) | %lld | %lld |\n",
                        run.backEnd.c_str(), run.terminals, run.receivers, double(run.scans) / run.seconds,
                        run.scanP50Ms, run.scanP99Ms, double(run.writes) / run.seconds, run.errors, run.lockWaits,
                        run.lockWaitMs, run.lostWrites, run.halfWritten);
    return table;
}

std::string p99Plot(const std::vector<RunFigures>& runs)
{
    constexpr double width = 640, height = 400, left = 70, right = 160, top = 30, bottom = 60;
    double maxTerminals = 1, maxP99 = 1;
    std::map<std::string, std::vector<const RunFigures*>> lines;
    for (const RunFigures& run : runs) {
        maxTerminals = std::max(maxTerminals, double(run.terminals));
        maxP99 = std::max(maxP99, run.scanP99Ms);
        lines[run.backEnd].push_back(&run);
    }
    const double yTop = std::ceil(maxP99 * 1.1);
    auto x = [&](double terminals) { return left + (width - left - right) * terminals / maxTerminals; };
    auto y = [&](double ms) { return height - bottom - (height - top - bottom) * ms / yTop; };

    std::string svg = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                             "font-family=\"sans-serif\" font-size=\"12\">\n",
                             width, height);
    svg += format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
    svg += format("<text x=\"%.0f\" y=\"18\" text-anchor=\"middle\" font-size=\"14\">Database time of a scan, "
                  "99th percentile</text>\n",
                  (left + width - right) / 2);
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", left, y(0),
                  width - right, y(0));
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", left, y(0), left,
                  y(yTop));
    for (int i = 0; i <= 5; ++i) {
        const double ms = yTop * i / 5;
        svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.1f</text>\n",
                      left, y(ms), width - right, y(ms), left - 6, y(ms) + 4, ms);
    }
    for (const RunFigures& run : runs)
        svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n", x(run.terminals), y(0) + 18,
                      run.terminals);
    svg += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">terminals (2 scans/s each)</text>\n",
                  (left + width - right) / 2, height - 15);
    svg += format("<text transform=\"translate(18 %.0f) rotate(-90)\" text-anchor=\"middle\">p99 (ms)</text>\n",
                  (top + height - bottom) / 2);
    const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
    int line = 0;
    for (const auto& [backEnd, points] : lines) {
        const char* colour = colours[line % 4];
        std::string path;
        for (const RunFigures* run : points) {
            path += format("%.1f,%.1f ", x(run->terminals), y(run->scanP99Ms));
            svg += format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/>\n", x(run->terminals),
                          y(run->scanP99Ms), colour);
        }
        svg += format("<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n", path.c_str(),
                      colour);
        svg += format("<text x=\"%.0f\" y=\"%.0f\" fill=\"%s\">%s</text>\n", width - right + 10, top + 20 + 18 * line,
                      colour, backEnd.c_str());
        ++line;
    }
    return svg + "</svg>\n";
}

}  // namespace load
