// The demo plant's fixed records.
#include "reference_data.h"

#include "barcodes.h"

#include <string>

namespace plantdb::demo {
namespace {

constexpr Product kQuarters[] = {
    {101, "17891234000101", ProductKind::Quarter, warehouse::kQuarters, 15, 48, 112},
    {102, "17891234000102", ProductKind::Quarter, warehouse::kQuarters, 15, 42, 95},
    {103, "17891234000103", ProductKind::Quarter, warehouse::kQuarters, 15, 20, 38},
};
constexpr Product kBoneless[] = {
    {201, "17891234000201", ProductKind::Boneless, warehouse::kFinished, 90, 14, 26},
    {202, "17891234000202", ProductKind::Boneless, warehouse::kFinished, 90, 18, 28},
    {203, "17891234000203", ProductKind::Boneless, warehouse::kFinished, 90, 18, 30},
    {204, "17891234000204", ProductKind::Boneless, warehouse::kFinished, 90, 15, 25},
    {205, "17891234000205", ProductKind::Boneless, warehouse::kFinished, 365, 20, 30},
    {206, "17891234000206", ProductKind::Boneless, warehouse::kFinished, 365, 20, 30},
};
constexpr Product kOffal[] = {
    {301, "17891234000301", ProductKind::Offal, warehouse::kOffal, 365, 10, 20},
    {302, "17891234000302", ProductKind::Offal, warehouse::kOffal, 365, 10, 18},
    {303, "17891234000303", ProductKind::Offal, warehouse::kOffal, 365, 8, 15},
    {304, "17891234000304", ProductKind::Offal, warehouse::kOffal, 365, 12, 22},
};

struct ProductText {
    std::int64_t sequencial;
    const char* codigo;
    const char* descricao;
    const char* classificacao;
};
constexpr ProductText kProductTexts[] = {
    {101, "10101", "QUARTO TRASEIRO BOVINO C/ OSSO RESFRIADO", "CCO"},
    {102, "10102", "QUARTO DIANTEIRO BOVINO C/ OSSO RESFRIADO", "CCO"},
    {103, "10103", "PONTA DE AGULHA BOVINA C/ OSSO RESFRIADA", "CCO"},
    {201, "20201", "PICANHA BOVINA S/ OSSO RESFRIADA VÁCUO", "CSO"},
    {202, "20202", "CONTRA FILÉ BOVINO S/ OSSO RESFRIADO", "CSO"},
    {203, "20203", "ALCATRA BOVINA S/ OSSO RESFRIADA", "CSO"},
    {204, "20204", "FRALDINHA BOVINA S/ OSSO RESFRIADA", "CSO"},
    {205, "20205", "COXÃO MOLE BOVINO S/ OSSO CONGELADO", "CSO"},
    {206, "20206", "MÚSCULO BOVINO S/ OSSO CONGELADO", "CSO"},
    {301, "30301", "FÍGADO BOVINO CONGELADO", "MIU"},
    {302, "30302", "CORAÇÃO BOVINO CONGELADO", "MIU"},
    {303, "30303", "LÍNGUA BOVINA CONGELADA", "MIU"},
    {304, "30304", "RABADA BOVINA CONGELADA", "MIU"},
};

constexpr Supplier kSuppliers[] = {
    {1, 1, "2146"}, {2, 2, "337"}, {3, 3, "4121"}, {4, 4, ""}, {5, 5, "1940"},
};
constexpr const char* kSupplierNames[] = {
    "FRIGORÍFICO VALE DO ARAGUAIA LTDA", "COOPERATIVA CARNES DO OESTE", "FRIGOSUL ALIMENTOS S/A",
    "DISTRIBUIDORA BOI GORDO LTDA", "MATADOURO SÃO JORGE LTDA",
};

constexpr Customer kCustomers[] = {
    {1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108},
};
constexpr const char* kCustomerNames[] = {
    "SUPERMERCADOS BOA COMPRA LTDA", "ATACADÃO DAS CARNES LTDA", "CHURRASCARIA GAÚCHA EIRELI",
    "REDE HORTIFRUTI COMÉRCIO S/A",  "EXPORTADORA PORTO SANTOS LTDA", "AÇOUGUE E MERCEARIA SÃO PEDRO",
    "RESTAURANTE SABOR DO SUL LTDA", "COMERCIAL ALIMENTOS NORDESTE S/A",
};

constexpr std::string_view kDowngradeMotives[] = {"HEM", "CNT", "ABC", "FRT", "CIS", "CTM", "GRD", "PHE", "SGR", "LVC"};
constexpr const char* kDowngradeTexts[] = {
    "Hematoma", "Contusão", "Abscesso", "Fratura", "Cisticercose",
    "Contaminação gastrointestinal", "Gordura excessiva", "pH elevado", "Sangria deficiente", "Lesão vacinal",
};

constexpr std::string_view kUsers[] = {"JOSE.SILVA",    "MARIA.SOUZA", "CARLOS.PEREIRA", "ANA.OLIVEIRA",
                                       "PAULO.SANTOS",  "LUCIA.ALVES", "EXPEDICAO01",    "QUALIDADE02"};

void writeCompaniesAndTowns(PlantTables& t)
{
    t.empresa.row({kLabelCompany, "FRIGORÍFICO BOM PASTO LTDA - MATRIZ"});
    t.empresa.row({std::int64_t{2}, "FRIGORÍFICO BOM PASTO LTDA - FILIAL NORTE"});
    const char* towns[][2] = {{"CAMPO GRANDE", "MS"}, {"DOURADOS", "MS"},      {"TRÊS LAGOAS", "MS"},
                              {"ARAGUAÍNA", "TO"},    {"BARRA DO GARÇAS", "MT"}, {"RONDONÓPOLIS", "MT"},
                              {"PRESIDENTE PRUDENTE", "SP"}, {"UMUARAMA", "PR"}};
    std::int64_t code = 0;
    for (const auto& town : towns) t.cidade.row({++code, town[0], town[1]});
}

// Farms in the towns above; slaughter destinations (habilitations).
void writeSlaughterOrigins(PlantTables& t, Reference& r)
{
    const char* destinations[][2] = {{"UE", "União Europeia - Cota Hilton"}, {"CHN", "China"},
                                     {"MI", "Mercado Interno"},            {"RUS", "Rússia"},
                                     {"CHL", "Chile"}};
    std::int64_t id = 0;
    for (const auto& d : destinations) t.destinoAbate.row({++id, d[0], d[1]});
    r.destinations = id;
    const char* farms[] = {"FAZENDA SANTA MARIA", "FAZENDA BOA VISTA",   "FAZENDA TRÊS IRMÃOS", "ESTÂNCIA SÃO JOÃO",
                           "FAZENDA RIO VERDE",   "FAZENDA PAINEIRAS",   "SÍTIO BELA VISTA",    "FAZENDA ESPERANÇA",
                           "FAZENDA ITAQUERÊ",    "FAZENDA CACHOEIRINHA", "ESTÂNCIA PRIMAVERA",  "FAZENDA MORRO ALTO"};
    id = 0;
    for (const char* farm : farms) {
        ++id;
        t.propriedadeRural.row({id, farm, (id - 1) % 8 + 1});
    }
    r.farms = id;
    for (std::size_t i = 0; i < std::size(kDowngradeMotives); ++i)
        t.motivoDesclassificacao.row({kDowngradeMotives[i], kDowngradeTexts[i]});
}

// Warehouses, cold rooms with their addresses (streets A-F, ten positions each).
void writeStorage(PlantTables& t, Reference& r)
{
    const char* warehouses[] = {"CÂMARAS DE PRODUTO ACABADO", "EXPEDIÇÃO", "MIÚDOS CONGELADOS", "QUARTOS RESFRIADOS",
                                "LOJA - TRANSFORMAÇÃO"};
    std::int64_t code = 0;
    for (const char* name : warehouses) t.almoxarifado.row({++code, name});
    const char* rooms[] = {"CÂMARA 01 - QUARTOS", "CÂMARA 02 - RESFRIADOS", "CÂMARA 03 - CONGELADOS",
                           "TÚNEL DE CONGELAMENTO 01"};
    std::int64_t room = 0;
    for (const char* name : rooms) t.camara.row({++room, name});
    std::int64_t address = 0;
    for (room = 1; room <= 3; ++room)
        for (char street = 'A'; street <= 'F'; ++street)
            for (int position = 1; position <= 10; ++position) {
                ++address;
                const std::string text = "C" + std::to_string(room) + " RUA " + street + " - POS " +
                                         (position < 10 ? "0" : "") + std::to_string(position);
                // Some addresses of the freezer have no room of their own.
                const std::int64_t camara = room == 3 && street == 'F' ? 0 : room;
                t.endereco.row({address, std::string_view(text), Id{camara}});
                (room == 1 ? r.quarterAddresses : r.boxAddresses).push_back({address, room});
            }
}

void writeProducts(PlantTables& t, Reference& r)
{
    auto warehouseOf = [](std::int64_t sequencial) {
        for (std::span<const Product> list : {std::span<const Product>(kQuarters), std::span<const Product>(kOffal)})
            for (const Product& p : list)
                if (p.sequencial == sequencial) return p.almoxarifado;
        return warehouse::kFinished;
    };
    for (const ProductText& p : kProductTexts) {
        t.material.row({p.sequencial, p.descricao, warehouseOf(p.sequencial)});
        t.produto.row({p.sequencial, p.codigo, p.descricao, p.sequencial, p.classificacao});
    }
    r.quarters = kQuarters;
    r.boneless = kBoneless;
    r.offal = kOffal;
}

void writePartners(PlantTables& t, Reference& r)
{
    for (std::size_t i = 0; i < std::size(kSuppliers); ++i) {
        const Supplier& s = kSuppliers[i];
        t.entidade.row({s.idEntidade, 3000 + s.idEntidade, kSupplierNames[i]});
        t.fornecedor.row({s.codigoFornecedor, s.idEntidade, kSupplierNames[i]});
    }
    for (std::size_t i = 0; i < std::size(kCustomers); ++i) {
        const Customer& c = kCustomers[i];
        t.cliente.row({c.codigoCliente, kCustomerNames[i]});
        t.entidade.row({c.idEntidade, 5000 + c.codigoCliente, kCustomerNames[i]});
    }
    r.suppliers = kSuppliers;
    r.customers = kCustomers;
    t.categoriaNotaEntrada.row({entryCategory::kPurchase, "COMPRA DE MATÉRIA-PRIMA"});
    t.categoriaNotaEntrada.row({entryCategory::kSalesReturn, "DEVOLUÇÃO DE VENDA"});
    t.categoriaNotaEntrada.row({std::int64_t{3}, "TRANSFERÊNCIA ENTRE FILIAIS"});
    const char* orderCategories[] = {"VENDA MERCADO INTERNO", "EXPORTAÇÃO", "TRANSFERÊNCIA ENTRE FILIAIS"};
    std::int64_t id = 0;
    for (const char* c : orderCategories) t.categoriaPedido.row({++id, c});
    r.orderCategories = id;
}

void writeProductionSetup(PlantTables& t, Reference& r)
{
    t.linhaProducao.row({line::kQuartering, "QUARTEAMENTO"});
    t.linhaProducao.row({line::kBoning, "DESOSSA"});
    t.linhaProducao.row({line::kCutting, "SALA DE CORTES - PORCIONADOS"});
    t.linhaProducao.row({line::kOffal, "MIÚDOS"});
    const char* families[] = {"TRASEIRO", "DIANTEIRO", "MIÚDOS"};
    std::int64_t id = 0;
    for (const char* f : families) {
        ++id;
        t.familia.row({id, 10 * id, f});
    }
    const char* reversals[] = {"PESO INCORRETO NA ETIQUETA", "PRODUTO TROCADO", "REIMPRESSÃO DE ETIQUETA",
                               "CAIXA DANIFICADA"};
    id = 0;
    for (const char* m : reversals) t.motivoEstorno.row({++id, m});
    r.reversalMotives = id;
    const char* sectors[] = {"GARANTIA DA QUALIDADE", "SIF - INSPEÇÃO FEDERAL", "PRODUÇÃO"};
    id = 0;
    for (const char* s : sectors) {
        ++id;
        t.setorIndustria.row({id, 10 * id, s});
    }
    r.sectors = id;
    const char* blocks[] = {"TEMPERATURA FORA DO PADRÃO", "EMBALAGEM VIOLADA", "AGUARDANDO ANÁLISE LABORATORIAL",
                            "LIBERADO APÓS ANÁLISE"};
    id = 0;
    for (const char* b : blocks) {
        ++id;
        t.motivoBloqueio.row({id, 100 + id, b});
    }
    r.blockMotives = id;
    r.downgradeMotives = kDowngradeMotives;
    r.users = kUsers;
}

// A terminal with a serial barcode reader, one with three scale items (the
// second the default), and none for the third terminal.
void writeTerminals(PlantTables& t)
{
    t.balanca.row({std::int64_t{1}, "TOLEDO 9091", "T", std::int64_t{1}, Cell{}, Cell{}});
    t.balanca.row({std::int64_t{2}, "FILIZOLA MF", "F", std::int64_t{2}, std::int64_t{12}, std::int64_t{3}});
    t.balanca.row({std::int64_t{3}, "PRIX 3 FIT", "P", std::int64_t{1}, Cell{}, Cell{}});
    t.parametroBalanca.row({std::int64_t{1}, kReaderTerminal, kLabelCompany, "", Cell{}, Cell{}, Cell{}, Cell{}, "",
                            "", "", "", "", Cell{}, Cell{}, Cell{}, "COM2", "S", "", "\r\n", std::int64_t{9600},
                            std::int64_t{8}, 1.0, "NENHUM", "NENHUM", std::int64_t{1}, "LPT1"});
    t.parametroBalanca.row({std::int64_t{2}, kScaleTerminal, kLabelCompany, "TOLEDO 9091", std::int64_t{0},
                            std::int64_t{8}, 1.0, std::int64_t{9600}, "E", "O", "NENHUM", "NENHUM", "COM1",
                            std::int64_t{3}, std::int64_t{18}, std::int64_t{4}, "", "", "", "", Cell{}, Cell{}, Cell{},
                            "", "", Cell{}, "\\\\SERVIDOR\\ZEBRA01"});
    struct ScaleItem {
        std::int64_t balanca, padrao;
        const char* porta;
        std::int64_t baud;
        const char* paridade;
        const char* comunicacao;
        const char* ip;
        std::int64_t ipPorta;
    };
    const ScaleItem items[] = {{1, 0, "COM1", 9600, "NENHUM", "SERIAL", "", 0},
                               {2, 1, "COM3", 4800, "PAR", "SERIAL", "", 0},
                               {3, 0, "", 0, "", "TCP", "192.168.10.42", 9000}};
    std::int64_t id = 0;
    for (const ScaleItem& item : items)
        t.parametroBalancaItem.row({++id, std::int64_t{2}, item.balanca, item.padrao, item.porta,
                                    item.baud ? Cell{item.baud} : Cell{}, item.paridade, std::int64_t{64},
                                    item.comunicacao, item.ip, item.ipPorta ? Cell{item.ipPorta} : Cell{}});
}

}  // namespace

Reference writeReferenceData(PlantTables& tables)
{
    Reference reference;
    writeCompaniesAndTowns(tables);
    writeSlaughterOrigins(tables, reference);
    writeStorage(tables, reference);
    writeProducts(tables, reference);
    writePartners(tables, reference);
    writeProductionSetup(tables, reference);
    writeTerminals(tables);
    writeBarcodeLayouts(tables);
    return reference;
}

void writePendingAccountingErrors(PlantTables& t, DemoRandom& random, std::int64_t labels, double firstDay,
                                  double lastDay)
{
    struct Kind {
        const char* especie;
        const char* documento;
        const char* erro;
    };
    const Kind kinds[] = {
        {"NF-E SAÍDA", "NF ", "Conta contábil não parametrizada para o CFOP 5101 na categoria do pedido."},
        {"NF ENTRADA", "NE ", "Centro de custo inativo no período informado para o fornecedor."},
        {"REQUISIÇÃO", "REQ ", "Lançamento sem histórico padrão: requisição de consumo interno."},
        {"INVENTÁRIO", "INV ", "Diferença de inventário sem conta de ajuste de estoque."},
    };
    const std::int64_t count = std::max<std::int64_t>(5, labels / 50'000);
    for (std::int64_t id = 1; id <= count; ++id) {
        const Kind& kind = kinds[static_cast<std::size_t>(random.integer(0, 3))];
        const std::int64_t key = random.integer(10'000, 999'999);
        const std::string document = kind.documento + std::to_string(key);
        const double date = firstDay + static_cast<double>(random.integer(0, static_cast<std::int64_t>(lastDay - firstDay)));
        t.contabilizacaoPendente.row({id, kLabelCompany, Day{date}, key, kind.especie, std::string_view(document),
                                      kind.erro, std::int64_t{0}});
    }
}

}  // namespace plantdb::demo
