// The statements of the label lookup and its windows, line by line as the
// queries hold them. They are the server contract: never reword them (the one
// mend, in the traceability's boneless branch, is told where it is).
#pragma once

#include <QStringList>

#include <span>

namespace label::sql {

using Lines = std::span<const char* const>;

// The lines as a query holds them.
QStringList toStringList(Lines lines);

// barcode layout segments for a code length; campo_chave, coluna_relacionada
extern const Lines Q_ParametoCodigoBarras;
// the label record, live and reversed rows; numero_caixa
extern const Lines Q_LoteEntrada;
// traceability of a label row; id_lote_entrada, data_abate
extern const Lines Q_LoteEntradaDetalhe;
// storage movements of a label row; id_lote_entrada
extern const Lines Q_Enderecamento;
// history of a label number, newest first; NUMERO_CAIXA
extern const Lines Q_Operacoes;
// whether the company prints its factory code into label numbers; codigo_empresa
extern const Lines ImprimeEmpresa;

}  // namespace label::sql
