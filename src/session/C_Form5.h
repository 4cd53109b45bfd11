// Session routines of C_Form5: what the screens ask about the running session.
//
//   QString nome = NomeEmpresa(2);           // "<Todas>" for 0 or less
//   std::int32_t empresa = EmpresaAtual();
//   double agora = DataHoraServidor();       // day count, the server's own clock
//   QString terminal = NomeTerminal();       // keys the peripheral settings
//
// The three database routines run one statement on "Data_Base" each call (nothing
// is cached) and let the database layer's error (data::DatabaseError) reach the
// caller. NomeTerminal asks only the operating system and never fails.
#pragma once

#include <QString>

#include <cstdint>

// The company's legal name upper-cased in a to z only; empty text when the
// company has no row; "<Todas>" without asking the database when codigo <= 0.
QString NomeEmpresa(double codigo);

// The connection's current company; 0 when the server holds none.
std::int32_t EmpresaAtual();

// The server's date and time as a day count from 1899-12-30.
double DataHoraServidor();

// The remote desktop client's name (environment variable ClientName) when it is
// usable, else the computer's name cut to 15 characters; upper-cased in a to z.
QString NomeTerminal();
