// A terminal on a plant server that keeps working while the server restarts,
// a process of its own:
//
//   restarted_terminal PLANT read BARCODE
//   restarted_terminal PLANT write MODEL_LABEL FIRST_NUMBER
//
// The login's and the role's passwords come in PLANT_PASSWORD and
// PLANT_ROLE_PASSWORD. Every 20 ms it scans BARCODE through the lookup's
// statements (read), or receives a new label numbered FIRST_NUMBER, then the
// next number, and so on (write), each in one statement. One line per scan:
// "ok", "committed NUMBER", or the error the operator would see. SIGTERM ends
// it after the scan under way.
#include "terminal_work.h"

#include "server/plant_server.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopping = 0;

std::string secret(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value) throw std::runtime_error(std::string(variable) + " is not set");
    return value;
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int run(const std::string& plant, const std::string& work, const std::string& what, const std::string& first)
{
    auto session = server::openPlantDatabase(plant)->connect(server::kAdminUser, secret("PLANT_PASSWORD"));
    session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + secret("PLANT_ROLE_PASSWORD"));
    session->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(1); END;");
    const std::string receive = load::oneBlock(load::receiveLabelSteps());
    for (long long number = std::stoll(first.empty() ? "0" : first); !stopping; ++number) {
        try {
            if (work == "read") {
                if (!load::scan(*session, what).found) throw std::runtime_error("no label for " + what);
                say("ok");
            } else {
                session->execute(receive, {{"modelo", std::stod(what)},
                                           {"numero_caixa", double(number)},
                                           {"endereco", 1.0},
                                           {"usuario", std::string("RECEBIMENTO-R")}});
                say("committed " + std::to_string(number));
            }
        } catch (const data::DatabaseError& e) {
            say(e.what());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string work = argc > 2 ? argv[2] : "";
    if (!((argc == 4 && work == "read") || (argc == 5 && work == "write"))) {
        std::fprintf(stderr, "usage: restarted_terminal PLANT read BARCODE | PLANT write MODEL_LABEL FIRST_NUMBER\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { stopping = 1; });
    try {
        return run(argv[1], work, argv[3], argc == 5 ? argv[4] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
