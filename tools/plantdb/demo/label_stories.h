// The labels of the demo plant and everything that happens to them: each
// label follows one story (produced and stored, shipped, invoiced, blocked,
// reversed, received, returned, consumed in boning, downgraded, ...), with
// the production tables, slaughter lots, receptions, orders and storage
// movements its story needs, dated within its production day and after.
#pragma once

#include "demo_random.h"
#include "plant_tables.h"
#include "reference_data.h"

#include <span>
#include <string>
#include <vector>

namespace plantdb::demo {

struct StoryKind {
    const char* name;         // short name, also a line of the barcode list
    const char* description;  // what a person sees when scanning it
    double weight;            // share among the plant's labels
};

std::span<const StoryKind> storyKinds();

// A label to try: the first label of its story.
struct LabelToTry {
    const StoryKind* story;
    std::string barcode;
    std::int64_t numeroCaixa;
    std::int64_t idLoteEntrada;
};

class LabelStories {
public:
    LabelStories(PlantTables& tables, const Reference& reference, DemoRandom& random, double firstDay);
    ~LabelStories();

    // Writes one production day (0 = the first) with `labels` labels. The
    // first labels of the plant go through every story once, in order.
    void produceDay(int dayIndex, std::int64_t labels);

    const std::vector<LabelToTry>& labelsToTry() const;
    std::int64_t lastLabelId() const;
    std::int64_t lastMovementId() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace plantdb::demo
