// Build step of the spine's tests: makes the template plant database that each
// test copies, so that the schema is created once per build, not once per test.
#include "session/plant_test_database.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        std::filesystem::remove(argv[1]);
        spine_test::createTemplateDatabase(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
