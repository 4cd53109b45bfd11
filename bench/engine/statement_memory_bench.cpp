// The memory of a session that runs many different statements, as the search
// dialogs make them from what operators type all shift: each text is
// translated, prepared and run once. The prepared statements and translations
// a session keeps are bounded, so the process's resident memory must level off
// rather than grow with the count.
//
//   statement_memory_bench [STATEMENTS [PLANT]]
//
// PLANT is a plant file to make (a new one in /tmp by default) or the address
// of an empty database on a plant server, opened as its owner. Prints the
// resident memory every tenth of the way.
#include "platform/engine/engine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const long statements = argc > 1 ? std::atol(argv[1]) : 200000;
    std::string plant = argc > 2 ? argv[2] : "";
    std::filesystem::path folder;
    if (plant.empty()) {
        char pattern[] = "/tmp/plant-bench-XXXXXX";
        folder = mkdtemp(pattern);
        plant = (folder / "plant.db").string();
    }
    try {
        auto database = engine::Database::open(plant, engine::OpenOptions{true});
        auto session = database->connectAsOwner();
        session->runScript("create table kelmo_ven.entidade (id_entidade number primary key, nome varchar2(60),"
                           " cidade varchar2(40));"
                           "insert into kelmo_ven.entidade values (1, 'FRIGORIFICO MODELO', 'CUIABA');"
                           "insert into kelmo_ven.entidade values (2, 'FAZENDA BOA VISTA', 'SINOP');");
        std::printf("%s: resident memory (kB) after n different statements\n%10s %12s\n",
                    engine::shownLocation(plant).c_str(), "n", "kB");
        const long step = std::max(1L, statements / 10);
        for (long n = 1; n <= statements; ++n) {
            // What a search dialog sends for a typed name: the text inside the statement.
            auto cursor = session->execute("select id_entidade, nome, cidade from kelmo_ven.entidade where nome like '" +
                                           std::to_string(n) + "%' or cidade = 'C" + std::to_string(n) +
                                           "' order by nome");
            std::vector<data::Value> row;
            while (cursor->fetch(row)) {
            }
            if (n % step == 0 || n == 1000)
                std::printf("%10ld %12ld\n", n, residentKilobytes());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return 0;
}
