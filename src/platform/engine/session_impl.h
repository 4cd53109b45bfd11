// What a database shares among its sessions and what one session holds,
// whichever back-end keeps the plant. Internal to the engine.
#pragma once

#include "platform/engine/backend.h"
#include "platform/engine/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/translator.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace engine {

// What a session may use of the plant schemas: an owner session (and the login
// and role checks) everything; a login the schemas granted to the role it
// enabled, and never the private tables.
struct Rights {
    bool everything = true;
    std::string role;                      // enabled by SET ROLE; empty when none
    std::set<std::string> grantedSchemas;  // to that role

    // Sessions with the same key see the same objects.
    std::string key() const { return everything ? "*" : "role " + role; }
};

struct Login {
    std::string user;
    std::string password;
};

class DatabaseState {
public:
    std::string location;  // the file's path or the server's address
    const Dialect* dialect = nullptr;
    // Opens a session's connection: the owner's without a login.
    std::function<std::unique_ptr<Backend>(Session::Impl&, const Login*)> connectBackend;
    Registry registry;
    LoginCheck loginCheck;
    RoleCheck roleCheck;
    Clock clock;

    std::set<std::string> privateTables;  // "KELMO.USUARIO_BANCO"

    std::mutex mutex;  // guards the catalogue, its visible parts and the translation cache
    Catalogue catalogue;
    std::map<std::string, Catalogue> visibleParts;  // by Rights::key()
    std::map<std::string, std::shared_ptr<const Translation>> translations;  // by rights key and text
    int catalogueGeneration = 0;  // counts reloads, so that sessions see when to renew their temporary tables

    // Hidden objects do not exist for the session: statements on them, their
    // columns included, fail as on a missing object (ORA-00942, never ORA-00904).
    bool sees(const Rights& rights, const std::string& qualified) const;
    // The part of the catalogue a session sees; the mutex is held.
    const Catalogue& visibleCatalogue(const Rights& rights);
    std::shared_ptr<const Translation> translation(const std::string& sql, const Rights& rights);

    void reloadCatalogue(Backend& backend);
    void loadCatalogue(Backend& backend);
    // Another connection changed the objects since the catalogue was read.
    bool catalogueOutdated(Backend& backend);

private:
    std::optional<std::int64_t> catalogueVersion_;  // none before the first load
};

// DBMS_OUTPUT's buffer: lines written while it is enabled, until the caller takes them.
struct ServerOutput {
    bool enabled = false;
    std::vector<std::string> lines;
    std::string partial;  // PUT's text not yet ended by a new line

    void newLine()
    {
        if (enabled)
            lines.push_back(std::move(partial));
        partial.clear();
    }
};

struct Session::Impl {
    std::shared_ptr<Database> database;
    DatabaseState& shared;
    Session* owner = nullptr;  // the public object, handed to stored routines
    std::unique_ptr<Backend> backend;
    std::string user;
    std::map<std::string, std::string> state;
    int storedCallDepth = 0;  // > 0 while a stored function runs inside a statement
    bool autoCommit = true;
    Rights rights;
    std::int64_t rowsAffected = 0;
    double statementNow = 0;
    ServerOutput output;
    std::atomic<bool> cancelRequested{false};  // set from another thread; a running block stops
    std::chrono::milliseconds callTimeLimit{0};  // a block's; zero for none

    Impl(std::shared_ptr<Database> owner, DatabaseState& state) : database(std::move(owner)), shared(state) {}
    ~Impl();

    // Runs `check` with the right to touch private tables; what it prepared is
    // not reused under the session's own rights.
    template <typename Check>
    bool privilegedCheck(Check check)
    {
        const bool was = rights.everything;
        rights.everything = true;
        struct Restore {
            Impl& session;
            bool was;
            ~Restore()
            {
                session.rights.everything = was;
                if (!was)
                    session.backend->rightsChanged();
            }
        } restore{*this, was};
        return check();
    }

    void enableRole(const std::string& role);

    // NLS_DATE_FORMAT, what date conversions without a format follow.
    std::string dateFormat() const;

    // The values for the statement's markers, in their order, the stored
    // functions it calls before it run: ORA-01008 for a variable without value.
    std::vector<Value> binds(const BackendStatement& statement, const Parameters& parameters);

private:
    Parameters withPackageResults(const BackendStatement& statement, const Parameters& parameters);
    std::vector<Value> boundValues(const BackendStatement& statement, const Parameters& parameters) const;
};

}  // namespace engine
