// The file and the server are one Oracle: seeded random statements give both
// the same rows or the same error. A difference fails with its reproducer.
#include "engine_test_support.h"
#include "support/differential.h"

namespace engine::test {
namespace {

TEST(Differential, TheFileAndTheServerAnswerRandomStatementsAlike)
{
    TempDirectory directory;
    auto file = Database::open(directory.file("plant.db"), OpenOptions{true});
    auto server = Database::open(test_plant::postgresCluster().createOwnedDatabase(), OpenOptions{true});
    std::vector<std::unique_ptr<Session>> sessions;
    for (const auto& database : {file, server}) {
        database->setClock([] { return frozenNow; });
        sessions.push_back(database->connectAsOwner());
        sessions.back()->runScript(test_plant::differentialSchema());
    }
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const std::optional<std::string> difference = test_plant::firstDifference(*sessions[0], *sessions[1], seed, 50);
        EXPECT_FALSE(difference) << *difference;
    }
}

}  // namespace
}  // namespace engine::test
