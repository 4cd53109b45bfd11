// Barcodes of the demo plant's labels and the layouts that read them.
#include "barcodes.h"

#include <cmath>
#include <cstdio>

namespace plantdb::demo {
namespace {

// GS1 mod-10 check digit: weights 3 and 1 from the rightmost digit.
char checkDigit(std::string_view digits)
{
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string digits(std::int64_t value, int width)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    return buffer;
}

std::string withCheckDigit(std::string code)
{
    code += checkDigit(code);
    return code;
}

}  // namespace

std::string barcode13(std::int64_t sequence)
{
    return withCheckDigit("2" + digits(sequence, 8) + digits(kFactoryCode, 3));
}

std::string barcode44(std::int64_t sequence, std::string_view gtin14, double netWeight, CivilDate produced)
{
    const auto centigrams = static_cast<std::int64_t>(std::llround(netWeight * 100)) % 1'000'000;
    return withCheckDigit("01" + std::string(gtin14) + "3102" + digits(centigrams, 6) +
                          digits(produced.year % 100, 2) + digits(produced.month, 2) + digits(produced.day, 2) +
                          digits(sequence, 8) + digits(kFactoryCode, 3));
}

void writeBarcodeLayouts(PlantTables& t)
{
    t.parametroCodigoBarras.row({std::int64_t{1}, std::int64_t{13}, "Etiqueta de caixa EAN-13"});
    t.parametroCodigoBarras.row({std::int64_t{2}, std::int64_t{44}, "Etiqueta de caixa GS1-128"});
    struct Segment {
        std::int64_t layout;
        const char* column;
        std::int64_t position, length;
    };
    const Segment segments[] = {
        {1, "PREFIXO", 1, 1},         {1, "NUMERO_CAIXA", 2, 8},   {1, "CODIGO_FABRICA", 10, 3},
        {1, "DIGITO_VERIFICADOR", 13, 1},
        {2, "GTIN", 3, 14},           {2, "PESO_LIQUIDO", 21, 6},  {2, "DATA_PRODUCAO", 27, 6},
        {2, "NUMERO_CAIXA", 33, 8},   {2, "CODIGO_FABRICA", 41, 3}, {2, "DIGITO_VERIFICADOR", 44, 1},
    };
    std::int64_t id = 0;
    for (const Segment& s : segments)
        t.itemParametroCodigoBarras.row({++id, s.layout, s.column, s.position, s.length});
    t.parametroNumeroEtiqueta.row({kLabelCompany, std::int64_t{1}});
    t.parametroNumeroEtiqueta.row({std::int64_t{2}, std::int64_t{0}});
}

}  // namespace plantdb::demo
