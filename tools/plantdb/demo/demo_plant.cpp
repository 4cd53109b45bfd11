// Filling a plant database with the demo plant, in one transaction.
#include "demo_plant.h"

#include "barcodes.h"
#include "bulk_writer.h"
#include "demo_calendar.h"
#include "demo_random.h"
#include "plant_tables.h"
#include "reference_data.h"
#include "platform/engine/postgres/connection.h"
#include "platform/engine/engine.h"
#include "server/plant_server.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace plantdb::demo {
namespace {

// The plant's history ends on a fixed day, so that a seed always gives the same plant.
constexpr CivilDate kLastProductionDay{2025, 6, 30};
constexpr std::int64_t kLabelsPerDay = 60;  // a small plant's day; larger plants fill three years
constexpr std::int64_t kMostDays = 3 * 365;

// The engine's own check that the file is a plant database (ORA- errors otherwise).
void requirePlantDatabase(const std::string& path)
{
    server::openPlantDatabase(path);
}

void requireEmptyPlant(BulkWriter& writer, const std::string& path)
{
    const std::int64_t companies = writer.rowCount("KELMO_FIS.EMPRESA");
    const std::int64_t labels = writer.rowCount("KELMO_PCP.LOTE_ENTRADA");
    if (companies != 0 || labels != 0)
        throw std::runtime_error(engine::shownLocation(path) + " already holds plant data (" + std::to_string(companies) + " companies, " +
                                 std::to_string(labels) +
                                 " labels); plantdb demo fills only a new database made by plantdb create");
}

std::string dateText(double day)
{
    const CivilDate d = civilDate(day);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buffer;
}

}  // namespace

std::int64_t minimumDemoLabels()
{
    return static_cast<std::int64_t>(storyKinds().size());
}

DemoPlantSummary generateDemoPlant(const DemoPlantOptions& options)
{
    if (options.labels < minimumDemoLabels() || options.labels > kLargestSequence / 2)
        throw std::invalid_argument("the label count must be between " + std::to_string(minimumDemoLabels()) +
                                    " (one per kind of history) and " + std::to_string(kLargestSequence / 2));
    requirePlantDatabase(options.path);
    const std::unique_ptr<BulkWriter> opened = BulkWriter::open(options.path);
    BulkWriter& writer = *opened;
    requireEmptyPlant(writer, options.path);

    DemoRandom random(options.seed);
    PlantTables tables(writer);
    const Reference reference = writeReferenceData(tables);
    const std::int64_t days = std::clamp<std::int64_t>(options.labels / kLabelsPerDay, 1, kMostDays);
    DemoPlantSummary summary;
    summary.lastDay = dayCount(kLastProductionDay);
    summary.firstDay = summary.lastDay - static_cast<double>(days - 1);

    LabelStories stories(tables, reference, random, summary.firstDay);
    std::int64_t written = 0;
    for (std::int64_t day = 0; day < days; ++day) {
        const std::int64_t labels = options.labels / days + (day < options.labels % days ? 1 : 0);
        stories.produceDay(static_cast<int>(day), labels);
        written += labels;
        if (options.progress) options.progress(written, options.labels);
    }
    writePendingAccountingErrors(tables, random, options.labels, summary.firstDay, summary.lastDay);
    writer.advanceSequence("KELMO_PCP.SEQ_LOTE_ENTRADA", stories.lastLabelId());
    writer.advanceSequence("KELMO_PCP.SEQ_ENDERECAMENTO_CAIXA", stories.lastMovementId());
    writer.advanceSequence("KELMO_FIS.SEQ_CONTABILIZACAO_PENDENTE", tables.contabilizacaoPendente.rows());
    writer.commit();

    summary.labelsToTry = stories.labelsToTry();
    summary.rows = tables.rows();
    return summary;
}

std::string labelsToTryText(const DemoPlantSummary& summary)
{
    std::string text = "Barcodes to try (company " + std::to_string(kLabelCompany) +
                       ", which prints its factory code " + std::to_string(kFactoryCode) +
                       " into the label number), production from " + dateText(summary.firstDay) + " to " +
                       dateText(summary.lastDay) + ":\n";
    for (const LabelToTry& label : summary.labelsToTry) {
        char line[200];
        std::snprintf(line, sizeof line, "  %-44s  %-23s %s\n", label.barcode.c_str(), label.story->name,
                      label.story->description);
        text += line;
    }
    text += "Terminals: " + std::string(kReaderTerminal) + " (serial barcode reader on COM2), " +
            std::string(kScaleTerminal) + " (three scale items), " + std::string(kBareTerminal) +
            " (no peripheral settings).\n";
    return text;
}

std::string labelsToTryPath(const std::string& databasePath)
{
    if (!engine::postgres::isServerAddress(databasePath)) return databasePath + ".barcodes.txt";
    const std::string server = engine::postgres::serverName(databasePath);
    return server.substr(server.rfind('/') + 1) + ".barcodes.txt";
}

}  // namespace plantdb::demo
