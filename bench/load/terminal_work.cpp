#include "terminal_work.h"

#include "label/barcode_layout.h"
#include "label/label_statements.h"

#include <QString>

#include <stdexcept>

namespace load {
namespace {

std::string joined(label::sql::Lines lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

// A statement's rows, read to the end as a dataset reads them.
struct Rows {
    std::vector<data::Column> columns;
    std::vector<std::vector<data::Value>> rows;

    const data::Value& first(const char* column) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (QString::fromStdString(columns[i].name).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return rows.front()[i];
        throw std::logic_error(std::string("no column ") + column);
    }
};

Rows run(data::Connection& connection, const std::string& sql, const data::Parameters& parameters)
{
    auto cursor = connection.execute(sql, parameters);
    Rows result{cursor->columns(), {}};
    std::vector<data::Value> row;
    while (cursor->fetch(row)) result.rows.push_back(row);
    return result;
}

double number(const data::Value& value)
{
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return double(*i);
    if (const auto* s = std::get_if<std::string>(&value)) return std::stod(*s);
    return 0;
}

std::string text(const data::Value& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (std::holds_alternative<std::monostate>(value)) return {};
    return QString::number(number(value), 'g', 20).toStdString();
}

struct Statements {
    std::string layout = joined(label::sql::Q_ParametoCodigoBarras);
    std::string record = joined(label::sql::Q_LoteEntrada);
    std::string history = joined(label::sql::Q_Operacoes);
    std::string traceability = joined(label::sql::Q_LoteEntradaDetalhe);
    std::string movements = joined(label::sql::Q_Enderecamento);
    std::string printsCompany = joined(label::sql::ImprimeEmpresa);
    std::string company = "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual\n";
};

const Statements& statements()
{
    static const Statements all;
    return all;
}

}  // namespace

Scan scan(data::Connection& connection, const std::string& code)
{
    const Statements& sql = statements();
    Scan scan;
    auto counted = [&scan](Rows rows) {
        scan.rows += int(rows.rows.size());
        return rows;
    };
    const double length = double(code.size());
    const Rows numberSegment = counted(
        run(connection, sql.layout, {{"campo_chave", length}, {"coluna_relacionada", std::string("NUMERO_CAIXA")}}));
    const Rows factorySegment = counted(
        run(connection, sql.layout, {{"campo_chave", length}, {"coluna_relacionada", std::string("CODIGO_FABRICA")}}));
    const double company = number(counted(run(connection, sql.company, {})).first("EMPRESA"));
    const Rows printsCompany = counted(run(connection, sql.printsCompany, {{"codigo_empresa", company}}));

    label::LabelNumberLayout layout;
    if (!numberSegment.rows.empty()) {
        layout.digits = std::int64_t(number(numberSegment.first("QTD_DIGITOS")));
        layout.position = std::int64_t(number(numberSegment.first("POSICAO")));
    }
    if (!printsCompany.rows.empty() && number(printsCompany.first("imprime_empresa")) == 1 &&
        !factorySegment.rows.empty())
        layout.digits += std::int64_t(number(factorySegment.first("QTD_DIGITOS")));
    const std::optional<QString> labelNumber = label::labelNumberOf(QString::fromStdString(code), layout);
    if (!labelNumber)
        return scan;

    const Rows record =
        counted(run(connection, sql.record, {{"NUMERO_CAIXA", label::trimControl(*labelNumber).toStdString()}}));
    if (record.rows.empty())
        return scan;
    scan.found = true;
    const data::Value id = record.first("ID_LOTE_ENTRADA");
    counted(run(connection, sql.history, {{"NUMERO_CAIXA", text(record.first("numero_caixa"))}}));
    counted(run(connection, sql.traceability, {{"ID_LOTE_ENTRADA", id}, {"Data_Abate", record.first("DATA_PRODUCAO")}}));
    counted(run(connection, sql.movements, {{"id_lote_entrada", id}}));
    return scan;
}

const std::vector<std::string>& receiveLabelSteps()
{
    static const std::vector<std::string> steps = {
        "INSERT INTO kelmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado,"
        " id_tabela_pcp, id_parametro_lote, id_endereco_almoxarifado, id_camara, codigo_sif, quantidade, peso,"
        " tara_total, data_producao, data_etiqueta, data_impressa, data_validade)"
        " SELECT kelmo_pcp.seq_lote_entrada.NEXTVAL, :numero_caixa, sequencial_produto, codigo_almoxarifado,"
        " id_tabela_pcp, id_parametro_lote, :endereco, id_camara, codigo_sif, quantidade, peso,"
        " tara_total, SYSDATE, SYSDATE, TRUNC(SYSDATE), data_validade"
        " FROM kelmo_pcp.lote_entrada WHERE id_lote_entrada = :modelo",
        "INSERT INTO kelmo_pcp.enderecamento_caixa (sequencial_enderecamento, id_lote_entrada,"
        " id_enderecamento_caixa, id_camara, data, usuario)"
        " SELECT kelmo_pcp.seq_enderecamento_caixa.NEXTVAL, id_lote_entrada, id_endereco_almoxarifado, id_camara,"
        " SYSDATE, :usuario FROM kelmo_pcp.lote_entrada WHERE numero_caixa = :numero_caixa",
    };
    return steps;
}

const std::vector<std::string>& movePalletSteps()
{
    static const std::vector<std::string> steps = {
        "UPDATE kelmo_pcp.enderecamento_caixa SET data_saida = SYSDATE"
        " WHERE data_saida IS NULL"
        "   AND id_lote_entrada IN (SELECT id_lote_entrada FROM kelmo_pcp.lote_entrada WHERE id_pallet = :pallet)",
        "UPDATE kelmo_pcp.lote_entrada SET id_endereco_almoxarifado = :endereco WHERE id_pallet = :pallet",
        "INSERT INTO kelmo_pcp.enderecamento_caixa (sequencial_enderecamento, id_lote_entrada,"
        " id_enderecamento_caixa, id_camara, data, usuario)"
        " SELECT kelmo_pcp.seq_enderecamento_caixa.NEXTVAL, id_lote_entrada, :endereco, id_camara, SYSDATE, :usuario"
        " FROM kelmo_pcp.lote_entrada WHERE id_pallet = :pallet",
    };
    return steps;
}

std::string oneBlock(const std::vector<std::string>& steps)
{
    std::string block = "BEGIN\n";
    for (const std::string& step : steps) block += "  " + step + ";\n";
    return block + "END;";
}

}  // namespace load
