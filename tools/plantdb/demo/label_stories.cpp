// The labels of the demo plant and their stories.
#include "label_stories.h"

#include "barcodes.h"
#include "demo_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace plantdb::demo {
namespace {

enum class Story {
    Produced, ProducedMoved, Shipped, Invoiced, Blocked, Unblocked, Reversed, Reissued, Requisitioned,
    CancelledInInventory, Reclassified, QuarterConsumed, QuarterDowngraded, QuarterManyDowngrades, OffalStored,
    CutStored, ReceivedWithInvoice, ReceivedWithoutInvoice, ReceivedCancelledInvoice, ReceivedQuarterConsumed,
    BonedFromReceived, Returned, DeletedFromReturn, DeletedFromReception,
};

constexpr StoryKind kStories[] = {
    {"produzida", "boning box produced and stored", 14},
    {"movimentada", "produced, stored, then moved to another address", 4},
    {"expedida", "produced and loaded on an order", 8},
    {"vendida", "produced, shipped and invoiced", 24},
    {"bloqueada", "cut-room box blocked by quality (red)", 0.6},
    {"desbloqueada", "blocked, then unblocked (green)", 1.2},
    {"estornada", "production reversed: only a reversed row", 1},
    {"reemitida", "reversed, then issued again under the same number", 0.3},
    {"requisitada", "offal box taken by a product requisition", 1.5},
    {"cancelada-inventario", "offal box cancelled by an inventory count", 0.3},
    {"reclassificada", "cut-room box transformed into another product", 0.8},
    {"quarto-consumido", "bone-in quarter weighed into the boning order", 16},
    {"quarto-desclassificado", "bone-in quarter downgraded (up to three motives)", 1.5},
    {"quarto-oito-motivos", "bone-in quarter downgraded for seven or eight motives", 0.1},
    {"miudo", "offal box produced and stored (traceability: offal)", 10},
    {"corte", "cut-room box (traceability: boneless, the day's boning)", 8},
    {"recebida-com-nota", "box received with the supplier's invoice entered", 1.5},
    {"recebida-sem-nota", "box received before its invoice was entered", 0.4},
    {"recebida-nfe-cancelada", "box received back against a cancelled outgoing invoice", 0.2},
    {"quarto-recebido", "quarter bought from a supplier, then boned", 3},
    {"desossa-recebidos", "box boned from bought quarters (traceability: receptions)", 2.5},
    {"devolvida", "box returned by a customer", 0.5},
    {"excluida-devolucao", "returned box deleted from the return report", 0.1},
    {"excluida-recepcao", "received box deleted from the reception", 0.1},
};

enum class Category { Quarter, Boning, Cutting, Offal, ReceivedBox, ReceivedQuarter, BonedFromReceived };

constexpr std::int64_t kOwnSif = 4507;
constexpr int kBoxesPerPallet = 40;
constexpr int kLabelsPerOrder = 300;
constexpr int kAnimalsPerLot = 40;
constexpr int kInventoryDays = 30;
// Share of quarter labels among all labels, for the day's slaughter size.
constexpr double kQuarterShare = 0.2;

struct Order {
    std::int64_t id = 0, item = 0;
    double shipped = 0;
    int loaded = 0;
};

struct ProductionDay {
    double day = 0;
    std::int64_t quartering = 0, boning = 0, cutting = 0, offal = 0, receivedBoning = 0;
    std::int64_t boningOrder = 0, receivedBoningOrder = 0, lot = 0;
    std::vector<std::int64_t> animals;
    std::int64_t quarters = 0;
    std::int64_t pallet = 0;
    int palletBoxes = 0;
    Order openOrder, invoicedOrder;
    std::int64_t receptionWithInvoice = 0, receptionWithoutInvoice = 0, receptionCancelledInvoice = 0,
                 quarterReception = 0, returnReport = 0, requisition = 0, transformation = 0;
    double returnDate = 0;
};

struct LabelRow {
    std::int64_t id = 0, sequence = 0;
    const Product* product = nullptr;
    std::int64_t table = 0, lot = 0, pallet = 0, address = 0, camara = 0, receptionItem = 0, returnItem = 0,
                 requisitionItem = 0, orderLoad = 0, procedencia = 0, sif = kOwnSif;
    std::int64_t quantity = 1;
    double weight = 0, tare = 0;
    bool secondCopy = false;
    double slaughtered = 0, produced = 0, emitted = 0, expires = 0, leftAt = 0, cancelledAt = 0;
    std::string_view cancelledBy;
};

Cell optionalDay(double days)
{
    return days == 0 ? Cell{} : Cell{Day{days}};
}

}  // namespace

std::span<const StoryKind> storyKinds()
{
    return kStories;
}

struct LabelStories::State {
    PlantTables& t;
    const Reference& r;
    DemoRandom& random;
    double firstDay;
    ProductionDay today;
    std::vector<LabelToTry> toTry;
    std::int64_t inventoryWindow = -1, inventoryProduct = 0;
    // last id handed out, per table
    std::int64_t label = 0, sequence = 0, movement = 0, table = 0, tableItem = 0, productionOrder = 0, lot = 0,
                 cattleOrder = 0, slaughterLot = 0, animal = 0, carcass = 0, quarter = 0, weighing = 0,
                 entryInvoice = 0, invoiceNumber = 100'000, tracked = 0, receptionItem = 0, report = 0,
                 reportItem = 0, returnItem = 0, requisitionItem = 0, inventory = 0, cancelled = 0,
                 transformation = 0, transformationItem = 0, salesOrder = 0, orderItem = 0, orderLoad = 0,
                 outgoingInvoice = 0, electronicInvoice = 0, palletId = 0, blockEntry = 0, downgradeEntry = 0,
                 requisitionId = 0, receptionId = 0;
    std::int64_t labelsMade = 0;

    State(PlantTables& tables, const Reference& reference, DemoRandom& rng, double first)
        : t(tables), r(reference), random(rng), firstDay(first)
    {}

    std::string_view user() { return random.pick(r.users); }
    double minutes(int low, int high) { return static_cast<double>(random.integer(low, high)) * kMinute; }
    std::int64_t oneOf(std::int64_t count) { return random.integer(1, count); }

    // ---- the day's production tables and slaughter ----

    std::int64_t productionTable(const char* what, std::int64_t line, std::int64_t family, std::int64_t product)
    {
        const CivilDate date = civilDate(today.day);
        const std::string description = std::string(what) + " " + std::to_string(date.day) + "/" +
                                        std::to_string(date.month) + "/" + std::to_string(date.year);
        t.tabelaPcp.row({++table, std::string_view(description), kLabelCompany, Day{today.day}, line, Id{family}});
        t.itemTabelaPcp.row({++tableItem, table, product, Day{today.day + 6 * kHour}});
        return table;
    }

    void startDay(double day, std::int64_t labels)
    {
        today = ProductionDay{};
        today.day = day;
        today.quartering = productionTable("QUARTEAMENTO", line::kQuartering, 1, r.quarters[0].sequencial);
        today.boning = productionTable("DESOSSA", line::kBoning, 1, r.boneless[0].sequencial);
        t.ordemProducao.row({++productionOrder, today.boning});
        today.boningOrder = productionOrder;
        today.cutting = productionTable("PORCIONADOS", line::kCutting, 2, r.boneless[1].sequencial);
        today.offal = productionTable("MIÚDOS", line::kOffal, 3, r.offal[0].sequencial);
        today.receivedBoning = productionTable("DESOSSA QUARTOS ADQUIRIDOS", line::kBoning, 0, r.boneless[2].sequencial);
        t.ordemProducao.row({++productionOrder, today.receivedBoning});
        today.receivedBoningOrder = productionOrder;
        const CivilDate date = civilDate(day);
        char lotNumber[32];
        std::snprintf(lotNumber, sizeof lotNumber, "L%02d%02d%02d", date.year % 100, date.month, date.day);
        t.parametroLote.row({++lot, std::string_view(lotNumber), "PRODUÇÃO DO DIA"});
        today.lot = lot;
        slaughter(labels);
    }

    void slaughter(std::int64_t labels)
    {
        const auto animals = std::max<std::int64_t>(
            2, static_cast<std::int64_t>(std::ceil(static_cast<double>(labels) * kQuarterShare / 4)));
        t.ordemCompraGado.row({++cattleOrder, kLabelCompany});
        std::int64_t lotSequence = 0;
        for (std::int64_t first = 0; first < animals; first += kAnimalsPerLot) {
            t.loteAbate.row({++slaughterLot, Day{today.day}, ++lotSequence, oneOf(r.destinations), cattleOrder,
                             oneOf(r.farms)});
            for (std::int64_t a = first; a < std::min(animals, first + kAnimalsPerLot); ++a) {
                const std::int64_t sideA = oneOf(r.destinations);
                t.registroAbate.row({++animal, slaughterLot, sideA,
                                     random.chance(0.3) ? Cell{oneOf(r.destinations)} : Cell{}});
                t.carcacaPesagem.row({++carcass, slaughterLot, random.real(220, 340, 1)});
                today.animals.push_back(animal);
            }
        }
    }

    // ---- labels ----

    LabelRow newLabel(Category category, std::span<const Product> products, std::int64_t productionTable)
    {
        LabelRow l;
        l.id = ++label;
        l.sequence = ++sequence;
        l.product = &random.pick(products);
        l.table = productionTable;
        l.lot = today.lot;
        l.weight = random.real(l.product->minWeight, l.product->maxWeight, 3);
        l.quantity = category == Category::Quarter || category == Category::ReceivedQuarter ? 1 : random.integer(1, 12);
        l.tare = category == Category::Quarter || category == Category::ReceivedQuarter ? 0.2 : random.real(0.6, 1.4, 3);
        l.secondCopy = random.chance(0.02);
        l.produced = today.day;
        const bool quarter = category == Category::Quarter || category == Category::ReceivedQuarter;
        l.emitted = today.day + (quarter ? minutes(5 * 60, 9 * 60) : minutes(9 * 60 + 30, 22 * 60));
        l.expires = today.day + l.product->shelfDays;
        if (category == Category::Quarter || category == Category::Boning || category == Category::Offal)
            l.slaughtered = today.day;
        if (category != Category::Quarter) l.procedencia = oneOf(r.destinations);
        if (!quarter) l.pallet = pallet();
        return l;
    }

    std::int64_t pallet()
    {
        if (today.pallet == 0 || today.palletBoxes == kBoxesPerPallet) {
            const double roll = random.unit();
            t.pallet.row({++palletId, roll < 0.8 ? "E" : roll < 0.95 ? "C" : "I"});
            today.pallet = palletId;
            today.palletBoxes = 0;
        }
        ++today.palletBoxes;
        return today.pallet;
    }

    void writeLive(const LabelRow& l)
    {
        t.loteEntrada.row({l.id, numeroCaixa(l.sequence), l.product->sequencial, l.product->almoxarifado, Id{l.table},
                           Id{l.lot}, Id{l.pallet}, Id{l.address}, Id{l.camara}, Id{l.receptionItem},
                           Id{l.returnItem}, Id{l.requisitionItem}, Id{l.orderLoad}, Id{l.procedencia},
                           l.sif ? Cell{l.sif} : Cell{}, l.quantity, l.weight, l.tare,
                           std::int64_t{l.secondCopy ? 1 : 0}, optionalDay(l.slaughtered), Day{l.produced},
                           Day{l.emitted}, Day{std::floor(l.emitted)}, Day{l.expires}, optionalDay(l.leftAt),
                           l.cancelledBy, optionalDay(l.cancelledAt)});
        ++labelsMade;
    }

    void writeReversed(const LabelRow& l, double reversedAt, std::int64_t fromReception, std::int64_t fromReport)
    {
        const bool motive = random.chance(0.9);
        t.loteEntradaEstorno.row({l.id, numeroCaixa(l.sequence), l.product->sequencial, l.product->almoxarifado,
                                  Id{l.table}, Id{l.lot}, Id{l.pallet}, Id{l.receptionItem},
                                  l.sif ? Cell{l.sif} : Cell{}, l.quantity, l.weight, l.tare,
                                  std::int64_t{l.secondCopy ? 1 : 0}, optionalDay(l.slaughtered), Day{l.produced}, Day{l.emitted}, Day{l.expires},
                                  Day{reversedAt}, user(), motive ? Cell{oneOf(r.reversalMotives)} : Cell{},
                                  Id{fromReception}, Id{fromReport}});
        ++labelsMade;
    }

    // Puts the label into storage after its emission, moved once more when
    // `moved`; the last movement ends at `leaving` (0: still there).
    void store(LabelRow& l, bool moved, double leaving)
    {
        const auto& addresses = l.product->kind == ProductKind::Quarter ? r.quarterAddresses : r.boxAddresses;
        double entered = l.emitted + minutes(20, 120);
        const int places = moved ? 2 : 1;
        for (int place = 1; place <= places; ++place) {
            const StorageAddress& address = random.pick(std::span(addresses));
            double left = leaving;
            if (place < places)
                left = leaving != 0 ? entered + (leaving - entered) * random.real(0.2, 0.8, 3)
                                    : entered + static_cast<double>(random.integer(1, 5)) + minutes(0, 600);
            const bool ownRoom = address.camara != 0 && random.chance(0.9);
            t.enderecamentoCaixa.row({++movement, l.id, address.id, ownRoom ? Cell{address.camara} : Cell{},
                                      Day{entered}, optionalDay(left), user()});
            l.address = address.id;
            l.camara = address.camara;
            entered = left;
        }
    }

    // ---- what happens to labels after their emission ----

    Order& order(bool invoiced)
    {
        Order& o = invoiced ? today.invoicedOrder : today.openOrder;
        if (o.id != 0 && o.loaded < kLabelsPerOrder) return o;
        o = Order{};
        o.shipped = today.day + static_cast<double>(random.integer(2, 10)) + minutes(7 * 60, 16 * 60);
        const std::int64_t category = oneOf(r.orderCategories);
        const Customer& customer = random.pick(r.customers);
        const double invoicedAt = o.shipped + 5 * kHour;
        t.pedido.row({++salesOrder, category, customer.codigoCliente, invoiced ? Cell{Day{invoicedAt}} : Cell{}});
        t.itemPedido.row({++orderItem, salesOrder});
        o.id = salesOrder;
        o.item = orderItem;
        if (invoiced) {
            const bool electronic = random.chance(0.85);
            if (electronic) t.notaFiscal.row({++electronicInvoice, Day{invoicedAt + minutes(1, 30)}});
            t.notaSaida.row({++outgoingInvoice, ++invoiceNumber, "1", "NF-E", Cell{}, salesOrder, category,
                             customer.codigoCliente, electronic ? Cell{electronicInvoice} : Cell{}});
        }
        return o;
    }

    void ship(LabelRow& l, bool invoiced)
    {
        Order& o = order(invoiced);
        ++o.loaded;
        const double loadedAt = o.shipped + minutes(0, 240);
        t.itemPedidoLote.row({++orderLoad, o.item, Day{loadedAt}, user(), l.weight});
        l.orderLoad = orderLoad;
        l.leftAt = loadedAt;
    }

    void block(const LabelRow& l, bool unblock)
    {
        const double blockedAt = l.emitted + minutes(120, 30 * 60);
        const std::int64_t sector = oneOf(r.sectors);
        t.histBloqueio.row({++blockEntry, l.id, std::int64_t{1}, Day{blockedAt}, user(), sector,
                            random.integer(1, r.blockMotives - 1)});
        if (unblock)
            t.histBloqueio.row({++blockEntry, l.id, std::int64_t{0},
                                Day{blockedAt + static_cast<double>(random.integer(1, 4)) + minutes(0, 300)}, user(),
                                sector, r.blockMotives});
    }

    void requisition(LabelRow& l)
    {
        if (today.requisition == 0) {
            t.requisicao.row({++requisitionId, Day{today.day + 2 + 10 * kHour}});
            today.requisition = requisitionId;
        }
        t.requisicaoItem.row({++requisitionItem, today.requisition, user()});
        l.requisitionItem = requisitionItem;
        l.leftAt = today.day + 2 + 10 * kHour + minutes(0, 60);
    }

    void cancelInInventory(LabelRow& l)
    {
        const auto window = static_cast<std::int64_t>((today.day - firstDay) / kInventoryDays);
        const double countEnds = firstDay + static_cast<double>((window + 1) * kInventoryDays) + 17 * kHour;
        if (window != inventoryWindow) {
            t.inventario.row({++inventory, l.product->almoxarifado, Day{countEnds}});
            t.inventarioProduto.row({++inventoryProduct, inventory});
            inventoryWindow = window;
        }
        t.inventarioCanceladas.row({++cancelled, inventoryProduct, l.id});
        l.cancelledAt = countEnds;
        l.cancelledBy = user();
    }

    void reclassify(const LabelRow& l)
    {
        const double started = today.day + 2 + 9 * kHour;
        if (today.transformation == 0) {
            const bool closed = random.chance(0.7);
            t.transformacao.row({++transformation, Day{started}, closed ? Cell{Day{started + 3 * kHour}} : Cell{},
                                 l.product->sequencial, warehouse::kStore});
            today.transformation = transformation;
        }
        t.transformacaoItem.row({++transformationItem, today.transformation, l.id, l.quantity});
    }

    void weighIntoBoning(LabelRow& l, std::int64_t boningOrder)
    {
        const double weighedAt = l.emitted + minutes(60, 8 * 60);
        t.pesagemDesossa.row({++weighing, boningOrder, l.id, l.weight - random.real(0, 0.5, 3), Day{weighedAt},
                              user()});
        l.leftAt = weighedAt;
    }

    void quarterOf(const LabelRow& l)
    {
        const std::int64_t n = today.quarters++;
        const auto count = static_cast<std::int64_t>(today.animals.size());
        t.quarteio.row({++quarter, today.animals[static_cast<std::size_t>((n / 4) % count)], l.id, l.table,
                        (n / 2) % 2 + 1, l.weight, Cell{}});
    }

    void downgrade(const LabelRow& l, int motives)
    {
        const auto total = static_cast<std::int64_t>(r.downgradeMotives.size());
        const std::int64_t first = random.integer(0, total - 1);
        for (int m = 0; m < motives; ++m)
            t.historicoAnomalia.row({++downgradeEntry, l.id, Day{l.emitted + minutes(30, 90 + 10 * m)},
                                     r.downgradeMotives[static_cast<std::size_t>((first + m) % total)]});
    }

    // ---- receptions and returns ----

    std::int64_t reception(std::int64_t& slot, Story story)
    {
        if (slot != 0) return slot;
        const double receivedAt = today.day + 7 * kHour;
        if (story == Story::ReceivedCancelledInvoice) {
            const Customer& customer = random.pick(r.customers);
            t.notaSaida.row({++outgoingInvoice, ++invoiceNumber, "1", "NF-E", Day{today.day - 1 + 16 * kHour}, Cell{},
                             oneOf(r.orderCategories), customer.codigoCliente, Cell{}});
            t.recepcaoProduto.row({++receptionId, Day{receivedAt}, customer.idEntidade, Cell{}, Cell{}, outgoingInvoice});
        } else {
            const Supplier& supplier = random.pick(r.suppliers);
            const std::int64_t number = ++invoiceNumber;
            const bool entered = story == Story::ReceivedWithInvoice ||
                                 (story == Story::ReceivedQuarterConsumed && random.chance(0.7));
            if (entered)
                t.notaEntrada.row({++entryInvoice, number, "1", "NF-E", supplier.codigoFornecedor, Cell{},
                                   entryCategory::kPurchase});
            t.recepcaoProduto.row({++receptionId, Day{receivedAt}, supplier.idEntidade, number, "1", Cell{}});
        }
        slot = receptionId;
        return slot;
    }

    std::int64_t& receptionSlot(Story story)
    {
        switch (story) {
        case Story::ReceivedWithInvoice: return today.receptionWithInvoice;
        case Story::ReceivedCancelledInvoice: return today.receptionCancelledInvoice;
        case Story::ReceivedQuarterConsumed: return today.quarterReception;
        default: return today.receptionWithoutInvoice;
        }
    }

    // A received label: its own reception item; quarters carry the supplier's SIF.
    std::int64_t receive(LabelRow& l, Story story)
    {
        const std::int64_t id = reception(receptionSlot(story), story);
        std::int64_t trackedItem = 0;
        if (story == Story::ReceivedQuarterConsumed) {
            const Supplier& supplier = random.pick(r.suppliers);
            t.recepcaoItemRastreado.row({++tracked, supplier.sif});
            trackedItem = tracked;
        }
        t.itemRecepcaoProduto.row({++receptionItem, id, Id{trackedItem}});
        l.receptionItem = receptionItem;
        l.table = 0;
        l.sif = 0;
        l.emitted = today.day + 7 * kHour + minutes(30, 240);
        if (story == Story::ReceivedQuarterConsumed) l.slaughtered = today.day - static_cast<double>(random.integer(1, 3));
        return id;
    }

    std::int64_t returnReport()
    {
        if (today.returnReport != 0) return today.returnReport;
        const Customer& customer = random.pick(r.customers);
        today.returnDate = today.day + static_cast<double>(random.integer(8, 20)) + minutes(8 * 60, 17 * 60);
        t.notaEntrada.row({++entryInvoice, ++invoiceNumber, "2", "NF-E", Cell{}, customer.codigoCliente,
                           entryCategory::kSalesReturn});
        t.boletim.row({++report, Day{today.returnDate}, customer.codigoCliente, entryInvoice});
        today.returnReport = report;
        return report;
    }

    // ---- one label through its story ----

    Category categoryOf(Story story, bool showcase)
    {
        switch (story) {
        case Story::QuarterConsumed:
        case Story::QuarterDowngraded:
        case Story::QuarterManyDowngrades: return Category::Quarter;
        case Story::Blocked:
        case Story::Unblocked:
        case Story::Reclassified:
        case Story::CutStored: return Category::Cutting;
        case Story::Requisitioned:
        case Story::CancelledInInventory:
        case Story::OffalStored: return Category::Offal;
        case Story::ReceivedWithInvoice:
        case Story::ReceivedWithoutInvoice:
        case Story::ReceivedCancelledInvoice:
        case Story::DeletedFromReception: return Category::ReceivedBox;
        case Story::ReceivedQuarterConsumed: return Category::ReceivedQuarter;
        case Story::BonedFromReceived: return Category::BonedFromReceived;
        case Story::Produced:
        case Story::ProducedMoved:
        case Story::Shipped:
        case Story::Invoiced:
            if (!showcase) {
                const double roll = random.unit();
                if (roll < 0.25) return Category::Cutting;
                if (roll < 0.4) return Category::Offal;
            }
            return Category::Boning;
        default: return Category::Boning;
        }
    }

    LabelRow labelFor(Category category)
    {
        switch (category) {
        case Category::Quarter: return newLabel(category, r.quarters, today.quartering);
        case Category::Cutting: return newLabel(category, r.boneless, today.cutting);
        case Category::Offal: return newLabel(category, r.offal, today.offal);
        case Category::ReceivedBox: return newLabel(category, r.boneless, 0);
        case Category::ReceivedQuarter: return newLabel(category, r.quarters, 0);
        case Category::BonedFromReceived: return newLabel(category, r.boneless, today.receivedBoning);
        default: return newLabel(category, r.boneless, today.boning);
        }
    }

    // Writes the label's rows; the live label row last, once its links are known.
    LabelRow tell(Story story, bool showcase)
    {
        LabelRow l = labelFor(categoryOf(story, showcase));
        switch (story) {
        case Story::Produced:
        case Story::OffalStored:
        case Story::CutStored:
        case Story::BonedFromReceived:
            if (showcase || random.chance(0.95)) store(l, !showcase && random.chance(0.2), 0);
            break;
        case Story::ProducedMoved: store(l, true, 0); break;
        case Story::Shipped:
        case Story::Invoiced:
            ship(l, story == Story::Invoiced);
            store(l, !showcase && random.chance(0.2), l.leftAt);
            break;
        case Story::Blocked:
        case Story::Unblocked:
            store(l, false, 0);
            block(l, story == Story::Unblocked);
            break;
        case Story::Reversed:
            writeReversed(l, l.emitted + minutes(10, 180), 0, 0);
            return l;
        case Story::Reissued: {
            const double reversedAt = l.emitted + minutes(10, 180);
            writeReversed(l, reversedAt, 0, 0);
            l.id = ++label;
            l.emitted = reversedAt + minutes(2, 15);
            store(l, false, 0);
            break;
        }
        case Story::Requisitioned:
            requisition(l);
            store(l, false, l.leftAt);
            break;
        case Story::CancelledInInventory:
            store(l, false, 0);
            cancelInInventory(l);
            break;
        case Story::Reclassified:
            store(l, false, 0);
            reclassify(l);
            break;
        case Story::QuarterConsumed:
            quarterOf(l);
            weighIntoBoning(l, today.boningOrder);
            break;
        case Story::QuarterDowngraded:
        case Story::QuarterManyDowngrades:
            quarterOf(l);
            downgrade(l, story == Story::QuarterManyDowngrades ? static_cast<int>(random.integer(7, 8))
                                                               : static_cast<int>(random.integer(1, 3)));
            store(l, false, 0);
            break;
        case Story::ReceivedWithInvoice:
        case Story::ReceivedWithoutInvoice:
        case Story::ReceivedCancelledInvoice:
            receive(l, story);
            store(l, false, 0);
            break;
        case Story::ReceivedQuarterConsumed:
            receive(l, story);
            weighIntoBoning(l, today.receivedBoningOrder);
            break;
        case Story::DeletedFromReception: {
            const std::int64_t id = receive(l, Story::ReceivedWithInvoice);
            writeReversed(l, l.emitted + minutes(30, 300), id, 0);
            return l;
        }
        case Story::Returned: {
            const std::int64_t reportId = returnReport();
            t.boletimItem.row({++reportItem, reportId});
            t.itemLoteDevolucao.row({++returnItem, reportItem});
            l.returnItem = returnItem;
            l.emitted = today.returnDate + minutes(60, 180);
            store(l, false, 0);
            break;
        }
        case Story::DeletedFromReturn: {
            const std::int64_t reportId = returnReport();
            writeReversed(l, today.returnDate + minutes(60, 300), 0, reportId);
            return l;
        }
        }
        writeLive(l);
        return l;
    }

    void remember(Story story, const LabelRow& l)
    {
        const auto index = static_cast<std::size_t>(story);
        const std::string barcode =
            index % 2 == 0 ? barcode13(l.sequence)
                           : barcode44(l.sequence, l.product->gtin, l.weight, civilDate(l.produced));
        toTry.push_back({&kStories[index], barcode, numeroCaixa(l.sequence), l.id});
    }
};

LabelStories::LabelStories(PlantTables& tables, const Reference& reference, DemoRandom& random, double firstDay)
    : state_(std::make_unique<State>(tables, reference, random, firstDay))
{}

LabelStories::~LabelStories() = default;

void LabelStories::produceDay(int dayIndex, std::int64_t labels)
{
    State& s = *state_;
    s.startDay(s.firstDay + dayIndex, labels);
    double weights[std::size(kStories)];
    for (std::size_t i = 0; i < std::size(kStories); ++i) weights[i] = kStories[i].weight;
    for (std::int64_t n = 0; n < labels; ++n) {
        const bool showcase = s.toTry.size() < std::size(kStories);
        const auto story = static_cast<Story>(showcase ? s.toTry.size() : s.random.weighted(weights));
        const LabelRow l = s.tell(story, showcase);
        if (showcase) s.remember(story, l);
    }
}

const std::vector<LabelToTry>& LabelStories::labelsToTry() const
{
    return state_->toTry;
}

std::int64_t LabelStories::lastLabelId() const
{
    return state_->label;
}

std::int64_t LabelStories::lastMovementId() const
{
    return state_->movement;
}

}  // namespace plantdb::demo
