// A throwaway PostgreSQL server for the tests: its own data folder in a
// temporary folder, a free port on 127.0.0.1, SCRAM passwords, orafce in every
// new database. One per test process, started on first use; it goes away with
// the process, even one that crashes.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace test_plant {

class PostgresCluster {
public:
    // Throws std::runtime_error with the server's log when it cannot start: a
    // test without its server fails, it never skips.
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database of its own; returns its address (no user, no password).
    std::string createDatabase();
    // "postgresql://127.0.0.1:port/database".
    std::string address(const std::string& database) const;
    // A new empty database's address holding the superuser's login, as a
    // plant's owner opens it.
    std::string createOwnedDatabase();
    // A new database holding what the database at `ownedAddress` holds (no
    // session may be on it); returns its address as createOwnedDatabase does.
    std::string copyDatabase(const std::string& ownedAddress);

    // Stops the server as an administrator's fast shutdown does (sessions are
    // ended, what was committed is kept), waits `down`, and starts it again on
    // the same port. Throws as the constructor does when it does not come back.
    void restart(std::chrono::milliseconds down);

    int port() const { return port_; }
    // Where the server writes its log.
    std::string logFile() const { return folder_ + "/server.log"; }
    static const char* superuser() { return "postgres"; }
    const std::string& superuserPassword() const { return password_; }

private:
    bool start(int port);
    std::string withSuperuser(const std::string& plainAddress) const;
    void stop();
    std::string folder_;  // data folder and log
    std::string password_;
    int port_ = 0;
    pid_t server_ = -1;
    int databases_ = 0;
};

// The cluster of this test process.
PostgresCluster& postgresCluster();

// True when the tests run on the plant server (PLANT_TEST_BACKEND=postgres)
// rather than on plant files.
bool testsOnServer();

}  // namespace test_plant
