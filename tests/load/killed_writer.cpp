// A receiving terminal to be killed in the middle of a write, on its own
// connection to a plant file.
//
//   killed_writer PLANT_FILE receive|move STEPS
//
// With a number of STEPS it runs that many statements of the write in one
// transaction, prints "holding" and waits to be killed. With "endless" it
// moves the pallet back and forth without pause, printing "writing" after its
// first commit.
#include "terminal_work.h"

#include "session/plant_test_database.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

constexpr double kPallet = 7;

int run(const std::string& plant, const std::string& write, const std::string& steps)
{
    auto database = server::openPlantDatabase(plant);
    auto session = database->connect(server::kAdminUser, spine_test::adminPassword);
    session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + spine_test::rolePassword);
    const bool receive = write == "receive";
    const std::vector<std::string>& statements = receive ? load::receiveLabelSteps() : load::movePalletSteps();
    const data::Parameters parameters = {{"modelo", 101.0},    {"numero_caixa", 9001101.0}, {"pallet", kPallet},
                                         {"endereco", 2.0},    {"usuario", std::string("RECEBIMENTO-9")}};
    auto used = [&](const std::string& statement) {
        data::Parameters bound;
        for (const auto& parameter : parameters)
            if (statement.find(":" + parameter.first) != std::string::npos) bound.push_back(parameter);
        return bound;
    };

    if (steps == "endless") {
        const std::string block = load::oneBlock(statements);
        for (int i = 0;; ++i) {
            data::Parameters bound = used(block);
            for (auto& [name, value] : bound)
                if (name == "endereco") value = double(1 + i % 2);
            session->execute(block, bound);
            if (i == 0) {
                std::printf("writing\n");
                std::fflush(stdout);
            }
        }
    }
    session->setAutoCommit(false);
    for (int i = 0; i < std::stoi(steps); ++i) session->execute(statements.at(i), used(statements.at(i)));
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: killed_writer PLANT_FILE receive|move STEPS|endless\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
