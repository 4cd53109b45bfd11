// The test server: a data folder made once per build (initdb costs seconds),
// copied for each process, and a postmaster that dies with the process.
#include "postgres_cluster.h"

#include "platform/engine/postgres/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace test_plant {
namespace {

const std::string binaries = POSTGRES_BINARIES;
const std::string templateFolder = POSTGRES_TEMPLATE_FOLDER;

// Who runs the server: postgres refuses to run as root.
struct ServerUser {
    uid_t uid = getuid();
    gid_t gid = getgid();
};

ServerUser serverUser()
{
    ServerUser user;
    if (geteuid() != 0)
        return user;
    const passwd* postgres = getpwnam("postgres");
    if (!postgres)
        throw std::runtime_error("the test server runs as the user postgres, and there is none");
    user.uid = postgres->pw_uid;
    user.gid = postgres->pw_gid;
    return user;
}

void giveTo(const fs::path& path, const ServerUser& user)
{
    if (geteuid() != 0)
        return;
    if (::chown(path.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to the server's user");
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (::lchown(entry.path().c_str(), user.uid, user.gid) != 0)
                throw std::runtime_error("cannot hand " + entry.path().string() + " to the server's user");
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `arguments` as the server's user, output to `log`. With `tied`, the
// program gets SIGQUIT (the server's immediate shutdown) when this thread ends.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& log, bool tied)
{
    const ServerUser user = serverUser();
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    if (child > 0)
        return child;
    // Only async-signal-safe calls from here on.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0))
        _exit(126);
    if (tied && (prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || getppid() != parent))
        _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(s);
    if (!ok)
        throw std::runtime_error("no free port on 127.0.0.1 for the test server");
    return ntohs(address.sin_port);
}

std::string randomPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device random;
    std::string password;
    for (int i = 0; i < 24; ++i)
        password += alphabet[random() % (sizeof alphabet - 1)];
    return password;
}

std::vector<std::string> serverCommand(const fs::path& data, int port)
{
    return {binaries + "/postgres", "-D", data.string(), "-p", std::to_string(port),
            "-c", "listen_addresses=127.0.0.1", "-c", "unix_socket_directories=",
            "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off",
            "-c", "max_connections=120", "-c", "shared_buffers=32MB"};
}

std::string superuserAddress(int port, const std::string& database)
{
    return "postgresql://127.0.0.1:" + std::to_string(port) + "/" + database;
}

// Waits for the server to take connections; false when it stopped instead.
bool awaitServer(pid_t server, int port, const std::string& password)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(server, &status, WNOHANG) == server)
            return false;
        try {
            engine::postgres::Connection::open(superuserAddress(port, "postgres"), PostgresCluster::superuser(),
                                               password);
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    kill(server, SIGQUIT);
    waitFor(server);
    return false;
}

// The data folder every process copies: initdb, SCRAM for every login, orafce
// in template1 so that each new database has it. Made under a lock, since
// test processes start side by side.
void ensureTemplate()
{
    const fs::path folder = templateFolder;
    fs::create_directories(folder.parent_path());
    const std::string lockPath = folder.string() + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock " + lockPath);
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock{lock};
    if (fs::exists(folder / "data" / "PG_VERSION"))
        return;

    const ServerUser user = serverUser();
    const fs::path work = folder.string() + ".making";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::permissions(work, fs::perms::owner_all);
    const std::string password = randomPassword();
    std::ofstream(work / "password") << password << "\n";
    fs::permissions(work / "password", fs::perms::owner_read | fs::perms::owner_write);
    giveTo(work, user);
    const std::string log = (work / "initdb.log").string();
    const int initdb = waitFor(spawn({binaries + "/initdb", "-D", (work / "data").string(), "-U",
                                      PostgresCluster::superuser(), "-A", "scram-sha-256",
                                      "--pwfile=" + (work / "password").string(), "-E", "UTF8",
                                      "--locale=C.UTF-8", "--no-sync"},
                                     log, false));
    if (initdb != 0)
        throw std::runtime_error("initdb failed (" + std::to_string(initdb) + "):\n" + readFile(log));

    const int port = freePort();
    const std::string serverLog = (work / "server.log").string();
    const pid_t server = spawn(serverCommand(work / "data", port), serverLog, true);
    if (!awaitServer(server, port, password))
        throw std::runtime_error("the test server did not start:\n" + readFile(serverLog));
    try {
        engine::postgres::Connection::open(superuserAddress(port, "template1"), PostgresCluster::superuser(),
                                           password)
            ->run("CREATE EXTENSION orafce");
    } catch (const std::exception& e) {
        kill(server, SIGINT);
        waitFor(server);
        throw std::runtime_error(std::string("orafce is not available to the test server: ") + e.what());
    }
    kill(server, SIGINT);  // a fast shutdown leaves a clean data folder to copy
    waitFor(server);
    fs::remove(work / "data" / "postmaster.pid");
    fs::rename(work, folder);
}

const char* const folderPrefix = "plant-postgres-";

// A process killed outright takes its server with it but leaves the folder;
// each folder names its process, so the next run removes those of the dead.
void removeFoldersOfDeadProcesses()
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/tmp", ignored)) {
        if (entry.path().filename().string().rfind(folderPrefix, 0) != 0)
            continue;
        const std::string owner = readFile(entry.path() / "owner");
        if (!owner.empty() && kill(std::stoi(owner), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace

PostgresCluster::PostgresCluster()
{
    ensureTemplate();
    removeFoldersOfDeadProcesses();
    std::string pattern = std::string("/tmp/") + folderPrefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder for the test server");
    folder_ = pattern;
    std::ofstream(fs::path(folder_) / "owner") << getpid();
    password_ = readFile(fs::path(templateFolder) / "password");
    password_.erase(password_.find_last_not_of("\n") + 1);
    fs::copy(fs::path(templateFolder) / "data", fs::path(folder_) / "data", fs::copy_options::recursive);
    fs::permissions(fs::path(folder_) / "data", fs::perms::owner_all);
    giveTo(folder_, serverUser());
    // Another process may take the port between asking and binding: then try another.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (start(freePort()))
            return;
    const std::string log = readFile(fs::path(folder_) / "server.log");
    fs::remove_all(folder_);
    throw std::runtime_error("the test server did not start:\n" + log);
}

PostgresCluster::~PostgresCluster()
{
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void PostgresCluster::restart(std::chrono::milliseconds down)
{
    stop();
    std::this_thread::sleep_for(down);
    if (!start(port_))
        throw std::runtime_error("the test server did not start again:\n" +
                                 readFile(fs::path(folder_) / "server.log"));
}

bool PostgresCluster::start(int port)
{
    port_ = port;
    server_ = spawn(serverCommand(fs::path(folder_) / "data", port_), (fs::path(folder_) / "server.log").string(),
                    true);
    if (awaitServer(server_, port_, password_))
        return true;
    server_ = -1;
    return false;
}

void PostgresCluster::stop()
{
    if (server_ <= 0)
        return;
    kill(server_, SIGINT);
    waitFor(server_);
    server_ = -1;
}

std::string PostgresCluster::address(const std::string& database) const { return superuserAddress(port_, database); }

std::string PostgresCluster::createDatabase()
{
    const std::string name = "plant_" + std::to_string(++databases_);
    engine::postgres::Connection::open(address("postgres"), superuser(), password_)
        ->run("CREATE DATABASE " + name);
    return address(name);
}

std::string PostgresCluster::createOwnedDatabase()
{
    return withSuperuser(createDatabase());
}

std::string PostgresCluster::withSuperuser(const std::string& plainAddress) const
{
    const std::string scheme = "postgresql://";
    return scheme + superuser() + ":" + password_ + "@" + plainAddress.substr(scheme.size());
}

bool testsOnServer()
{
    const char* backend = std::getenv("PLANT_TEST_BACKEND");
    return backend && std::string(backend) == "postgres";
}

std::string PostgresCluster::copyDatabase(const std::string& ownedAddress)
{
    const std::string source = ownedAddress.substr(ownedAddress.rfind('/') + 1);
    const std::string name = "plant_" + std::to_string(++databases_);
    auto connection = engine::postgres::Connection::open(address("postgres"), superuser(), password_);
    // Sessions of a test that made the source may linger a moment after closing.
    connection->execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1", {source});
    connection->run("CREATE DATABASE " + name + " TEMPLATE " + source);
    return withSuperuser(address(name));
}

PostgresCluster& postgresCluster()
{
    static PostgresCluster cluster;
    return cluster;
}

}  // namespace test_plant
