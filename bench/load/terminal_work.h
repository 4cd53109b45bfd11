// What the terminals of a busy shift do on a plant. A scan runs the label
// lookup's statements as the screen and its windows run them; a receiving
// terminal writes new labels and moves pallets, each write all or nothing.
//
//   load::Scan s = load::scan(connection, "2000012341018");  // s.found
//   connection.execute(load::oneBlock(load::movePalletSteps()),
//                      {{"pallet", 7.0}, {"endereco", 12.0}, {"usuario", "RECEBIMENTO-01"}});
#pragma once

#include "platform/data/driver.h"

#include <string>
#include <vector>

namespace load {

struct Scan {
    bool found = false;  // the plant has the label the code names
    int rows = 0;        // rows read, every statement
};

// The screen's lookup of a scanned code: its layout, the company's numbering,
// the label record and its history, then the traceability and the storage
// movements of the label's windows. Database errors reach the caller.
Scan scan(data::Connection& connection, const std::string& code);

// A new label at a storage address, copied from label :modelo with the number
// :numero_caixa, and its open movement. Binds :modelo, :numero_caixa, :endereco, :usuario.
const std::vector<std::string>& receiveLabelSteps();

// Every label of pallet :pallet to address :endereco: their open movements
// closed, their address changed and a new open movement each. Binds :pallet,
// :endereco, :usuario.
const std::vector<std::string>& movePalletSteps();

// The steps as one PL/SQL block: one statement, so all or nothing.
std::string oneBlock(const std::vector<std::string>& steps);

}  // namespace load
