// libFuzzer target: each input picks a seed of random statements over NUMBER,
// VARCHAR2, DATE and NULL (tests/support/differential.h), run on a plant file
// and on a plant server that hold the same rows. A statement that gives them
// different rows or errors aborts the run, its reproducer printed.
#include "support/differential.h"
#include "support/postgres_cluster.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kStatementsPerInput = 20;
constexpr double kFrozenNow = 45366.4375;  // 2024-03-15 10:30

// Both plants, made once: the statements only read.
class Plants {
public:
    Plants()
    {
        char pattern[] = "/tmp/differential-fuzzer-XXXXXX";
        folder_ = mkdtemp(pattern);
        file_ = engine::Database::open((folder_ / "plant.db").string(), {.create = true});
        server_ = engine::Database::open(test_plant::postgresCluster().createOwnedDatabase(), {.create = true});
        for (const auto& database : {file_, server_}) {
            database->setClock([] { return kFrozenNow; });
            database->connectAsOwner()->runScript(test_plant::differentialSchema());
        }
        fileSession_ = file_->connectAsOwner();
        serverSession_ = server_->connectAsOwner();
    }
    ~Plants() { std::filesystem::remove_all(folder_); }

    std::optional<std::string> difference(std::uint64_t seed)
    {
        return test_plant::firstDifference(*fileSession_, *serverSession_, seed, kStatementsPerInput);
    }

private:
    std::filesystem::path folder_;
    std::shared_ptr<engine::Database> file_;
    std::shared_ptr<engine::Database> server_;
    std::unique_ptr<engine::Session> fileSession_;
    std::unique_ptr<engine::Session> serverSession_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Plants plants;
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, std::min(size, sizeof seed));
    if (const std::optional<std::string> difference = plants.difference(seed)) {
        std::fprintf(stderr, "the back-ends differ, %s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
