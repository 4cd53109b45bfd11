// Preparing a statement the first time (parse, bind, translate, SQLite prepare)
// against preparing the same text again (translation cache and statement pool).
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A lookup shaped like the label screen's: inline view, outer-join chain, NVL, ||.
const std::string lookup = R"(
SELECT TMP.*, DA.DESCRICAO
  FROM (SELECT l.numero_caixa, nvl(l.data_abate, l.data_producao) DATA_PRODUCAO,
               to_char(l.data_etiqueta, 'DD/MM/YYYY HH24:MI:SS') data_etiqueta,
               c.descricao || ' - ' || e.descricao endereco, r.id_recepcao, ent.nome,
               decode(l.segunda_via, 1, '2a VIA', '') SEGUNDA_VIA, l.id_destino
          FROM kelmo_pcp.lote_entrada l, kelmo_mat.camara c, kelmo_mat.endereco e,
               kelmo_ven.item_recepcao ir, kelmo_ven.recepcao r, kelmo_ven.entidade ent
         WHERE l.id_camara = c.id_camara(+)
           AND l.id_endereco = e.id_endereco(+)
           AND l.id_item_recepcao = ir.id_item_recepcao(+)
           AND ir.id_recepcao = r.id_recepcao(+)
           AND r.id_entidade = ent.id_entidade(+)
           AND l.numero_caixa = :numero_caixa) TMP,
       KELMO_PEC.DESTINO_ABATE DA
 WHERE DA.ID_DESTINO(+) = TMP.ID_DESTINO
 ORDER BY TMP.DATA_ETIQUETA DESC)";

class PlantDatabase {
public:
    PlantDatabase()
    {
        char pattern[] = "/tmp/plant-bench-XXXXXX";
        directory_ = mkdtemp(pattern);
        database_ = engine::Database::open((directory_ / "plant.db").string(), engine::OpenOptions{true});
        session_ = database_->connectAsOwner();
        session_->runScript(R"(
            create table kelmo_mat.camara (id_camara number primary key, descricao varchar2(40));
            create table kelmo_mat.endereco (id_endereco number primary key, descricao varchar2(40));
            create table kelmo_ven.entidade (id_entidade number primary key, nome varchar2(60));
            create table kelmo_ven.recepcao (id_recepcao number primary key, id_entidade number);
            create table kelmo_ven.item_recepcao (id_item_recepcao number primary key, id_recepcao number);
            create table kelmo_pec.destino_abate (id_destino number primary key, descricao varchar2(40));
            create table kelmo_pcp.lote_entrada (id_lote_entrada number primary key, numero_caixa number,
                data_abate date, data_producao date, data_etiqueta date, segunda_via number, id_camara number,
                id_endereco number, id_item_recepcao number, id_destino number);
            create index kelmo_pcp.ix_lote_caixa on kelmo_pcp.lote_entrada (numero_caixa);
        )");
    }
    ~PlantDatabase()
    {
        session_.reset();
        database_.reset();
        std::filesystem::remove_all(directory_);
    }
    engine::Session& session() { return *session_; }

private:
    std::filesystem::path directory_;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> session_;
};

const data::Parameters parameters{{"numero_caixa", 123456.0}};

void FirstPreparation(benchmark::State& state)
{
    PlantDatabase plant;
    long n = 0;
    for (auto _ : state) {
        // A distinct text each time, as a statement never seen before.
        auto cursor = plant.session().execute(lookup + " -- " + std::to_string(++n), parameters);
        benchmark::DoNotOptimize(cursor.get());
    }
}
BENCHMARK(FirstPreparation)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void RepeatedPreparation(benchmark::State& state)
{
    PlantDatabase plant;
    plant.session().execute(lookup, parameters);
    for (auto _ : state) {
        auto cursor = plant.session().execute(lookup, parameters);
        benchmark::DoNotOptimize(cursor.get());
    }
}
BENCHMARK(RepeatedPreparation)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
