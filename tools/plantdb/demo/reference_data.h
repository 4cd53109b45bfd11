// The demo plant's fixed records: companies, towns and farms, warehouses, cold
// rooms and storage addresses, products, customers and suppliers, motives,
// terminals with their peripheral settings, pending accounting errors.
#pragma once

#include "demo_random.h"
#include "plant_tables.h"

#include <span>
#include <string_view>
#include <vector>

namespace plantdb::demo {

enum class ProductKind { Quarter, Boneless, Offal };

struct Product {
    std::int64_t sequencial;
    std::string_view gtin;
    ProductKind kind;
    std::int64_t almoxarifado;
    int shelfDays;
    double minWeight, maxWeight;
};

struct StorageAddress {
    std::int64_t id, camara;
};

struct Supplier {
    std::int64_t codigoFornecedor, idEntidade;
    std::string_view sif;
};

struct Customer {
    std::int64_t codigoCliente, idEntidade;
};

namespace warehouse {
inline constexpr std::int64_t kFinished = 1, kShipping = 2, kOffal = 3, kQuarters = 4, kStore = 5;
}
namespace line {
inline constexpr std::int64_t kQuartering = 1, kBoning = 2, kCutting = 3, kOffal = 4;
}
namespace entryCategory {
inline constexpr std::int64_t kPurchase = 1, kSalesReturn = 2;
}

struct Reference {
    std::span<const Product> quarters, boneless, offal;
    std::vector<StorageAddress> quarterAddresses, boxAddresses;
    std::span<const Supplier> suppliers;
    std::span<const Customer> customers;
    std::span<const std::string_view> downgradeMotives;  // SIGLA of every motive
    std::span<const std::string_view> users;
    std::int64_t destinations, farms, reversalMotives, sectors, blockMotives, orderCategories;
};

// Terminal names, for the list printed beside the barcodes.
inline constexpr std::string_view kReaderTerminal = "EXPEDICAO-01";
inline constexpr std::string_view kScaleTerminal = "DESOSSA-BALANCA-02";
inline constexpr std::string_view kBareTerminal = "ESCRITORIO-03";  // no peripheral settings

Reference writeReferenceData(PlantTables& tables);

// Posting errors waiting for the accounting inconsistency window: about one
// per 50,000 labels, at least five, dated within the production days.
void writePendingAccountingErrors(PlantTables& tables, DemoRandom& random, std::int64_t labels, double firstDay,
                                  double lastDay);

}  // namespace plantdb::demo
