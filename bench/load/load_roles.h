// The two kinds of process of the load, each started by the load program as a
// process of its own. Both set up, print "ready", wait for a line on their
// input, work for the given seconds at a steady pace, then print one line of
// "key=value" results and return 0 (any failure to set up returns 1).
//
// Passwords come from the environment (LOAD_PLANT_PASSWORD, LOAD_ROLE_PASSWORD),
// never from the command line.
#pragma once

#include <string>

namespace load {

struct RoleOptions {
    std::string plant;  // the plant database file or server address
    int index = 0;      // this process among those of its kind
    int count = 1;      // processes of its kind
    double seconds = 10;
    double perSecond = 2;  // scans or writes
    int run = 0;           // runs on one plant number their new labels apart
};

// A lookup terminal, as the host program runs one: its own connection, its own
// parameters in kelmo.kelmo_session, DBSync through the label library and a
// first scan that prepares the statements; then scans of random labels among
// sequences 1..maxSequence. Results: scans,
// found, errors, ms (each scan's database time, comma separated).
int runTerminal(const RoleOptions& options, const std::string& library, long long maxSequence);

// A receiving terminal: new labels and pallet moves in turn, one write each
// tick; the pallets whose number leaves `index` divided by `count` are its
// own. A write that does not have the lock within 1 ms waits and tries again
// (a lock wait); after 5 s it is an error. Results: writes, errors, lockwaits, waitms,
// received (labels numbered from firstSequence on), pallets (pallet:address of
// each pallet's last move).
int runReceiver(const RoleOptions& options);

// The first carton sequence of a receiving terminal's new labels in a run.
long long firstReceivedSequence(int run, int index);

}  // namespace load
